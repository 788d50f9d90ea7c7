/*
 * Lets the user pick a test and two cut-off scores, then leaves with a choice to print, preview or
 * just keep them. The constructor fills the widgets from the model and ends with refresh(), which
 * runs again on each change of test and disables what enabling_ denies for it. The three buttons
 * go through finish(), where the model judges the typed text before the test index and outcome_
 * are stored. reject() is the other way out and leaves the model alone. Model and Ui are held by
 * reference and must outlive the dialog.
 */
#include "reports/ui/PhysicianReportDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

PhysicianReportDialog::PhysicianReportDialog(PhysicianReportModel& model,
                                             const std::vector<std::string>& labels,
                                             Enabling enabling, Ui& ui, QWidget* parent)
    : QDialog(parent), model_(model), enabling_(std::move(enabling)), ui_(ui) {
    setObjectName(QStringLiteral("PhysicianReportDialog"));
    setWindowTitle(QStringLiteral("Physician Report"));

    tests_ = new QComboBox(this);
    tests_->setObjectName(QStringLiteral("1118"));
    for (const std::string& label : labels) tests_->addItem(fromWin1252(label));
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(new QLabel(QStringLiteral("Test Date:"), this));
    testRow->addWidget(tests_, 1);

    auto* cutoffs = new QGroupBox(QStringLiteral("Memory Cutoff Scores"), this);
    auto* explain = new QLabel(
        QStringLiteral("Impaired memory is indicated by a score less than or equal to:"), cutoffs);
    explain->setWordWrap(true);
    auto edit = [&](const char* id, int value) {
        auto* e = new QLineEdit(QString::number(value), cutoffs);
        e->setObjectName(QString::fromLatin1(id));
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
        return e;
    };
    pa_ = edit("1120", model.cPA);
    fr_ = edit("1121", model.cFR);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Paired Associates:"), cutoffs), 0, 0);
    grid->addWidget(pa_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("/10"), cutoffs), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Free Recall:"), cutoffs), 1, 0);
    grid->addWidget(fr_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("/20"), cutoffs), 1, 2);
    // The empty fourth column takes the spare width, which keeps "/10" and "/20" next to their
    // fields.
    grid->setColumnStretch(3, 1);
    auto* box = new QVBoxLayout(cutoffs);
    box->addWidget(explain);
    box->addLayout(grid);

    print_ = new QPushButton(QStringLiteral("Print"), this);
    print_->setObjectName(QStringLiteral("1114"));
    preview_ = new QPushButton(QStringLiteral("Preview"), this);
    preview_->setObjectName(QStringLiteral("1115"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("1"));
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
    layout->addWidget(cutoffs);
    layout->addLayout(buttons);
    makeFixedDialog(this);

    const int count = static_cast<int>(labels.size());
    // An index outside the list falls back to the first test, so 5 with three labels selects 0;
    // with no labels the selection is -1.
    tests_->setCurrentIndex(model.testIndex >= 0 && model.testIndex < count ? model.testIndex
                                                                            : (count ? 0 : -1));
    // Connected after the index is set, so opening runs refresh() once, by the call below, even
    // when the index did not change.
    connect(tests_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    refresh();
}

void PhysicianReportDialog::refresh() {
    const int index = tests_->currentIndex();
    // With no test selected, enabling_ is not asked about index -1; a default PhysicianEnabling is
    // used instead.
    const PhysicianEnabling e = index >= 0 ? enabling_(index) : PhysicianEnabling{};
    pa_->setEnabled(e.cutoffFields);
    fr_->setEnabled(e.cutoffFields);
    print_->setEnabled(e.print);
    preview_->setEnabled(e.print);
}

void PhysicianReportDialog::finish(Outcome outcome) {
    // Close skips this check but not the one on the fields below, so a refused cut-off keeps the
    // dialog open for Close too.
    if (outcome != Outcome::Closed && !(outcome == Outcome::Print ? print_ : preview_)->isEnabled())
        return;
    // Both fields are enabled together in refresh(), so the state of pa_ tells the model about the
    // pair.
    const auto refused =
        model_.accept(toWin1252(pa_->text()), toWin1252(fr_->text()), pa_->isEnabled(), ui_);
    if (refused != PhysicianReportModel::Field::None) {
        // The refused field gets the focus with its text selected, so typing replaces the bad
        // value.
        QLineEdit* field = refused == PhysicianReportModel::Field::PA ? pa_ : fr_;
        field->setFocus();
        field->selectAll();
        return;
    }
    model_.testIndex = tests_->currentIndex();
    outcome_ = outcome;
    // exec() returns 1 for Close, 3 for Print and 4 for Preview, since Print is 2 and Preview 3 in
    // Outcome; a caller must not test for Accepted alone.
    done(outcome == Outcome::Closed ? QDialog::Accepted
                                    : QDialog::Accepted + static_cast<int>(outcome));
}

// QDialog comes here for Escape and for the window's close box.
void PhysicianReportDialog::reject() {
    outcome_ = Outcome::Escaped;
    QDialog::reject();
}

}  // namespace torv::ui
