/*
 * Lets the user choose a test and tick comparison groups, then leaves with a choice to print,
 * preview or close. The state lives in the model: choosing a test calls choose() and then
 * refresh(), which hands the model's tree to the widget and sets the print buttons again. Ticks
 * travel from the widget to the model through checkChanged, while the set and select buttons
 * change the model first and then call sync() on the widget. The model and the Ui are held by
 * reference and must outlive the dialog.
 */
#include "reports/ui/ReportBuilderDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "groups/ui/GroupTreeWidget.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {

QPushButton* button(const char* id, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(id));
    // Push buttons in a QDialog are auto-default, so one with the focus would take Enter for
    // itself. Turned off here, Enter keeps going to Close, the default button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ReportBuilderDialog::ReportBuilderDialog(ReportBuilderModel& model, Ui& ui, std::string dataFolder,
                                         QWidget* parent)
    : QDialog(parent), model_(model), ui_(ui), dataFolder_(std::move(dataFolder)) {
    setObjectName(QStringLiteral("ReportBuilderDialog"));
    setWindowTitle(QStringLiteral("Report Builder"));

    auto* choose = new QLabel(QStringLiteral("Choose a test date:"), this);
    choose->setObjectName(QStringLiteral("1065"));
    tests_ = new QComboBox(this);
    tests_->setObjectName(QStringLiteral("1061"));
    for (const std::string& label : model.labels()) tests_->addItem(fromWin1252(label));

    auto* groups =
        new QGroupBox(QStringLiteral("Which comparison groups would you like to print?"), this);
    groups->setObjectName(QStringLiteral("1066"));
    tree_ = new GroupTreeWidget(groups);
    tree_->setObjectName(QStringLiteral("1177"));
    tree_->setMinimumSize(360, 220);
    auto* selectSet = button("1138", "Select Standard Set", groups);
    auto* saveSet = button("1139", "Save As Standard Set", groups);
    auto* all = button("1093", "Select All", groups);
    auto* none = button("1094", "Select None", groups);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {selectSet, saveSet, all, none}) side->addWidget(b);
    side->addStretch(1);
    auto* groupLayout = new QHBoxLayout(groups);
    groupLayout->addWidget(tree_, 1);
    groupLayout->addLayout(side);

    print_ = button("1060", "Print", this);
    preview_ = button("1059", "Preview", this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(preview_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(choose);
    testRow->addWidget(tests_, 1);
    layout->addLayout(testRow);
    layout->addWidget(groups, 1);
    layout->addLayout(buttons);
    makeFixedDialog(this);

    connect(print_, &QPushButton::clicked, this, [this] { finish(Outcome::Print); });
    connect(preview_, &QPushButton::clicked, this, [this] { finish(Outcome::Preview); });
    connect(close, &QPushButton::clicked, this, [this] { finish(Outcome::Closed); });
    connect(selectSet, &QPushButton::clicked, this, [this] {
        // The model changes its checks without the widget, so sync() has to follow for the tree to
        // show them. Saving a set below needs no sync().
        model_.selectStandardSet(dataFolder_, ui_);
        tree_->sync();
    });
    connect(saveSet, &QPushButton::clicked, this,
            [this] { model_.saveStandardSet(dataFolder_, ui_); });
    connect(all, &QPushButton::clicked, this, [this] {
        model_.selectAll();
        tree_->sync();
    });
    connect(none, &QPushButton::clicked, this, [this] {
        model_.selectNone();
        tree_->sync();
    });
    connect(tree_, &GroupTreeWidget::checkChanged, this, [this] { model_.checksChanged(); });

    // Set before the connection is made, so opening the dialog does not call choose() on a model
    // that already has its test.
    tests_->setCurrentIndex(model.testIndex());
    connect(tests_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // choose() has to come before refresh(), which reads the tree and the print state of the
        // newly chosen test.
        model_.choose(index);
        refresh();
    });
    refresh();
}

void ReportBuilderDialog::refresh() {
    tree_->setModel(&model_.tree());
    print_->setEnabled(model_.printEnabled());
    preview_->setEnabled(model_.printEnabled());
}

bool ReportBuilderDialog::event(QEvent* event) {
    // Help requests are swallowed here.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // Accepting ShortcutOverride stops Qt from treating F1 as a shortcut; the key then arrives
        // as a KeyPress, which is consumed here as well. Other keys, Escape among them, go on to
        // QDialog.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void ReportBuilderDialog::finish(Outcome outcome) {
    // The model is asked again rather than the button, so Print and Preview depend on its state at
    // this moment.
    if (outcome != Outcome::Closed && !model_.printEnabled()) return;
    outcome_ = outcome;
    // All three outcomes end with Accepted, so the caller has to read outcome() to tell them
    // apart. Escape bypasses this method and leaves outcome_ at its initial Closed.
    accept();
}

}  // namespace torv::ui
