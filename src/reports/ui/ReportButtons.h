// The Print, Preview and Close row the report dialogs end with.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

namespace torv::ui {

struct ReportButtons {
    QPushButton* print = nullptr;
    QPushButton* preview = nullptr;
    QHBoxLayout* row = nullptr;
};

// The three buttons at the right of a row, Close the default; each click goes
// to its callback.
inline ReportButtons makeReportButtons(QDialog* dialog, const char* printId, const char* previewId,
                                       const char* closeId, const std::function<void()>& onPrint,
                                       const std::function<void()>& onPreview,
                                       const std::function<void()>& onClose) {
    ReportButtons b;
    b.print = new QPushButton(QStringLiteral("Print"), dialog);
    b.print->setObjectName(QString::fromLatin1(printId));
    b.preview = new QPushButton(QStringLiteral("Preview"), dialog);
    b.preview->setObjectName(QString::fromLatin1(previewId));
    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(QString::fromLatin1(closeId));
    close->setDefault(true);
    b.row = new QHBoxLayout;
    b.row->addStretch(1);
    b.row->addWidget(b.print);
    b.row->addWidget(b.preview);
    b.row->addWidget(close);
    QObject::connect(b.print, &QPushButton::clicked, dialog, onPrint);
    QObject::connect(b.preview, &QPushButton::clicked, dialog, onPreview);
    QObject::connect(close, &QPushButton::clicked, dialog, onClose);
    return b;
}

}  // namespace torv::ui
