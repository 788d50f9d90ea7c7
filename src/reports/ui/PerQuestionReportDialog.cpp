/*
 * Lets the user pick a test and choose between printing, preview and closing. The model must be
 * opened beforehand, since its labels and index fill the list. Each new choice goes to the model
 * first, then refresh() shows the notice and button states that follow from it. The dialog prints
 * nothing itself: finish() records the outcome and closes.
 */
#include "reports/ui/PerQuestionReportDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

PerQuestionReportDialog::PerQuestionReportDialog(PerQuestionReportModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("PerQuestionReportDialog"));
    setWindowTitle(QStringLiteral("Per-Question Report"));

    tests_ = new QComboBox(this);
    tests_->setObjectName(QStringLiteral("1136"));
    for (const std::string& label : model.labels()) tests_->addItem(fromWin1252(label));
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(new QLabel(QStringLiteral("Test Date:"), this));
    testRow->addWidget(tests_, 1);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("1137"));
    notice_->setWordWrap(true);
    // Keeps Qt from reading the notice as rich text.
    notice_->setTextFormat(Qt::PlainText);
    // Reserves four lines about 50 letters wide, even while the notice is empty, so a long warning
    // chosen later has room.
    notice_->setMinimumSize(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 50,
                            fontMetrics().height() * 4);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    print_ = new QPushButton(QStringLiteral("Print"), this);
    print_->setObjectName(QStringLiteral("1086"));
    preview_ = new QPushButton(QStringLiteral("Preview"), this);
    preview_->setObjectName(QStringLiteral("1078"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("2"));
    // Enter closes the dialog by default and does not start a print.
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(preview_);
    buttons->addWidget(close);
    connect(print_, &QPushButton::clicked, this, [this] { finish(Outcome::Print); });
    connect(preview_, &QPushButton::clicked, this, [this] { finish(Outcome::Preview); });
    connect(close, &QPushButton::clicked, this, [this] { finish(Outcome::Closed); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(testRow);
    layout->addWidget(notice_);
    layout->addLayout(buttons);
    makeFixedDialog(this);

    // Set before connecting, so showing the model's present choice does not choose it again; the
    // refresh() below fills in the rest.
    tests_->setCurrentIndex(model.testIndex());
    connect(tests_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.choose(index);
        refresh();
    });
    refresh();
}

void PerQuestionReportDialog::refresh() {
    notice_->setText(fromWin1252(model_.notice()));
    print_->setEnabled(model_.printEnabled());
    preview_->setEnabled(model_.printEnabled());
}

void PerQuestionReportDialog::finish(Outcome outcome) {
    // Print and Preview are checked again here against the model, whatever the buttons show;
    // Closed passes without a check.
    if (outcome != Outcome::Closed && !model_.printEnabled()) return;
    outcome_ = outcome;
    // All three outcomes end in accept(), so the dialog's result code does not tell them apart;
    // outcome_ does.
    accept();
}

}  // namespace torv::ui
