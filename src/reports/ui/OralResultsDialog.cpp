/*
 * Builds the dialog for entering a paper test's scores and runs it modally. The model supplies the
 * texts, maxima and version list, and the widgets are built from one table of boxes. Changing the
 * version goes to the model at once, while the boxes and date are copied back only on OK or fast
 * mode, so Cancel drops what was typed since. OK then validates, stores and closes, in that order.
 */
#include "reports/ui/OralResultsDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/QtPorts.h"
#include "platform/ui/QtText.h"
#include "platform/OleDate.h"

namespace torv::ui {

namespace {

// One row of the grid. The box value picks the slot in the widget arrays, while the place in the
// table sets the grid row. A box left out of the table would have no widgets, and its array slots
// would stay null.
struct BoxRow {
    OralBox box;
    const char* name;
    const char* id;
};
// Rows in the order of the sections; DRA and DRV only for picture versions.
const BoxRow kBoxes[] = {
    {OralBox::IR, "IR", "1101"},   {OralBox::DR, "DR", "1102"},   {OralBox::CNS, "CNS", "1103"},
    {OralBox::DRA, "DRA", "1110"}, {OralBox::DRV, "DRV", "1111"}, {OralBox::PA, "PA", "1104"},
    {OralBox::FR, "FR", "1105"},
};

// The user's short date order with a four-digit year.
QString dateFormat() {
    // Walks the system format in runs of equal characters and widens each run of y to four,
    // copying the others as they are: "dd/MM/yy" becomes "dd/MM/yyyy".
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    QString out;
    for (int i = 0; i < f.size();) {
        int run = 1;
        while (i + run < f.size() && f[i + run] == f[i]) ++run;
        out += f[i] == QLatin1Char('y') ? QStringLiteral("yyyy") : QString(run, f[i]);
        i += run;
    }
    return out;
}

QDate toQDate(double ole) {
    const auto p = OleDateTime(ole).parts();
    // A date that cannot be split into parts opens the field on today.
    return p ? QDate(p->year, p->month, p->day) : QDate::currentDate();
}

}  // namespace

OralResultsDialog::OralResultsDialog(OralResultsModel& model,
                                     std::function<bool(const OralEntry&)> store, Ui& ui,
                                     QWidget* parent)
    : QDialog(parent), model_(model), store_(std::move(store)), ui_(ui) {
    setObjectName(QStringLiteral("OralResultsDialog"));
    setWindowTitle(QStringLiteral("Oral Test Results"));

    auto* instructions = new QLabel(
        QStringLiteral("Enter the score for each subtest in the boxes below, or press the button to "
                       "take the test with minimal prompts and have the program calculate the "
                       "scores for you."),
        this);
    instructions->setWordWrap(true);
    instructions->setMinimumWidth(320);

    version_ = new QComboBox(this);
    version_->setObjectName(QStringLiteral("1109"));
    for (const std::string& name : model_.versionNames()) version_->addItem(fromWin1252(name));
    // Set before the signal is connected, so it does not call versionChosen while the boxes and
    // buttons do not exist yet.
    version_->setCurrentIndex(model_.versionIndex());

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Version:"), this), 0, 0);
    grid->addWidget(version_, 0, 1, 1, 2);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16;
    int row = 1;
    for (const BoxRow& entry : kBoxes) {
        const auto i = static_cast<std::size_t>(entry.box);
        names_[i] = new QLabel(QString::fromLatin1(entry.name), this);
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QString::fromLatin1(entry.id));
        // Set before the text, so a longer text from the model is cut to two characters as well.
        boxes_[i]->setMaxLength(2);
        boxes_[i]->setFixedWidth(boxWidth);
        boxes_[i]->setText(fromWin1252(model_.text(entry.box)));
        maxima_[i] = new QLabel(this);
        maxima_[i]->setObjectName(QStringLiteral("max") + QString::fromLatin1(entry.name));
        names_[i]->setBuddy(boxes_[i]);
        grid->addWidget(names_[i], row, 0);
        grid->addWidget(boxes_[i], row, 1);
        grid->addWidget(maxima_[i], row, 2);
        ++row;
    }
    date_ = new QDateEdit(toQDate(model_.date()), this);
    date_->setObjectName(QStringLiteral("1106"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(dateFormat());
    grid->addWidget(new QLabel(QStringLiteral("Date"), this), row, 0);
    grid->addWidget(date_, row, 1, 1, 2);

    fast_ = new QPushButton(QStringLiteral("Run test in fast mode"), this);
    fast_->setObjectName(QStringLiteral("1107"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    // Goes to the override below, so a click on OK cannot close the dialog without validation.
    connect(ok_, &QPushButton::clicked, this, &OralResultsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fast_, &QPushButton::clicked, this, [this] {
        // The typed values reach the model unchecked, so they and the date are there for the
        // caller after the dialog closes.
        readFields();
        if (model_.hasVersion()) done(kFastMode);
    });
    connect(version_, &QComboBox::currentIndexChanged, this, &OralResultsDialog::versionChosen);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fast_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so it shrinks or grows when a version hides or
    // shows rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The first call is made by hand, once all the widgets it touches exist; it sets the visible
    // rows, the maxima and the buttons.
    versionChosen(model_.versionIndex());
    box(OralBox::IR)->setFocus();
}

// Hidden boxes keep their text, so switching to another version and back loses nothing typed.
// Without a version both OK and fast mode are disabled.
void OralResultsDialog::versionChosen(int index) {
    model_.setVersionIndex(index);
    for (const BoxRow& entry : kBoxes) {
        const auto i = static_cast<std::size_t>(entry.box);
        const bool shown = model_.shows(entry.box);
        names_[i]->setVisible(shown);
        boxes_[i]->setVisible(shown);
        maxima_[i]->setVisible(shown);
        maxima_[i]->setText(fromWin1252(model_.maximumLabel(entry.box)));
    }
    ok_->setEnabled(model_.hasVersion());
    fast_->setEnabled(model_.hasVersion());
}

void OralResultsDialog::readFields() {
    // Reads the hidden boxes too and checks nothing; judging the texts is left to the model's
    // validate().
    for (const BoxRow& entry : kBoxes)
        model_.text(entry.box) = toWin1252(boxes_[static_cast<std::size_t>(entry.box)]->text());
    const QDate d = date_->date();
    model_.setDate(OleDateTime::fromParts(d.year(), d.month(), d.day()).value());
}

// The fields are read before validate() because it works on the model's texts, not on the widgets.
// A refused entry therefore leaves its texts in the model.
void OralResultsDialog::accept() {
    if (!model_.hasVersion()) return;
    readFields();
    const OralResultsModel::Verdict verdict = model_.validate();
    if (!verdict.ok) {
        ui_.message(verdict.message, "ERROR", Icon::Error, Buttons::Ok);
        // The cursor goes to the box the model names, with its text selected, so typing replaces
        // the refused value.
        QLineEdit* focus = box(verdict.focus);
        focus->setFocus();
        focus->selectAll();
        return;
    }
    // Anything short of a stored test keeps the dialog open with its values.
    if (store_ && store_(verdict.entry)) QDialog::accept();
}

OralDialogResult QtReportsUi::oralResults(OralResultsModel& model,
                                          const std::function<bool(const OralEntry&)>& store) {
    // The dialog works on the caller's model by reference, so the entered values outlive this
    // local object.
    OralResultsDialog dialog(model, store, ui_, dialogParent());
    const int result = dialog.exec();
    // Fast mode ends with its own code, 1107, apart from Qt's 1 for accepted and 0 for rejected.
    // Closing by Escape is a rejection and comes back as Cancel.
    if (result == OralResultsDialog::kFastMode) return OralDialogResult::FastMode;
    return result == QDialog::Accepted ? OralDialogResult::Ok : OralDialogResult::Cancel;
}

}  // namespace torv::ui
