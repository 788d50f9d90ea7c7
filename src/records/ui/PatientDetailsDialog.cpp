/*
 * Shows a patient's details for entry or editing and writes them back only on OK. The constructor
 * builds the widgets and fills them from initialEntry(); after that entry_ is the working copy
 * between the widgets and the rules. A choice in either diagnosis list goes through collect(),
 * then a rule function that may change entry_, then displayChoices(). OK runs collect() and
 * apply(), and the dialog closes only when apply() reports ok. Texts are Unicode in the widgets
 * and Windows-1252 in entry_, so both directions convert.
 */
#include "records/ui/PatientDetailsDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"
#include "platform/Text1252.h"
#include "records/Vocabulary.h"

namespace torv::ui {

namespace {

// Shared by both names and Specify. Qt counts UTF-16 units, and a Windows-1252 character is one
// byte, so a storable text takes at most 99 bytes.
constexpr int kNameLimit = 99;

// The object name is the enum's number as text; accept() looks the widget up by that same text to
// move the focus. Returning W* keeps the concrete type, so the call can wrap the `new`.
template <class W>
W* named(W* widget, PatientControl control) {
    widget->setObjectName(QString::number(static_cast<int>(control)));
    return widget;
}

// The parent owns the label. The text is read as Latin-1, so a caption must not be a UTF-8 literal
// with accents.
QLabel* caption(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// A typed text in the data files' encoding; false when it has none.
bool storable(const QString& typed, std::string& out) {
    // toStdString() yields UTF-8, the form utf8To1252 takes.
    if (auto text = utf8To1252(typed.toStdString())) {
        out = std::move(*text);
        return true;
    }
    // Clearing keeps an earlier text from staying in the entry beside its unstorable flag.
    out.clear();
    return false;
}

}  // namespace

PatientDetailsDialog::PatientDetailsDialog(PatientRecord& record, PatientDialogMode mode, Ui& ui,
                                           QWidget* parent)
    : QDialog(parent), record_(record), ui_(ui) {
    setWindowTitle(QStringLiteral("Patient Details"));

    firstName_ = named(new QLineEdit(this), PatientControl::FirstName);
    lastName_ = named(new QLineEdit(this), PatientControl::LastName);
    firstName_->setMaxLength(kNameLimit);
    lastName_->setMaxLength(kNameLimit);
    firstName_->setMinimumWidth(160);
    lastName_->setMinimumWidth(160);

    // collect() stores the list index itself as the gender, so the order of these items is part of
    // the data: 0 none, 1 male, 2 female.
    gender_ = named(new QComboBox(this), PatientControl::Gender);
    gender_->addItems(
        {QStringLiteral("No Selection"), QStringLiteral("Male"), QStringLiteral("Female")});

    month_ = named(new QComboBox(this), PatientControl::Month);
    // Must come before lineEdit() is used below: a combo box has no line edit until it is
    // editable. NoInsert keeps a typed month from being added to the list on Enter.
    month_->setEditable(true);
    month_->setInsertPolicy(QComboBox::NoInsert);
    month_->addItem(QString::fromLatin1(kMonthPlaceholder));
    for (int m = 1; m <= 12; ++m) month_->addItem(QString::fromLatin1(englishMonthAbbrev(m)));
    month_->lineEdit()->setMaxLength(3);
    day_ = named(new QLineEdit(this), PatientControl::Day);
    day_->setMaxLength(2);
    year_ = named(new QLineEdit(this), PatientControl::Year);
    year_->setMaxLength(4);
    // Measured in the dialog's own font, so four digits fit at any font size. The day box gets the
    // same width although it takes two digits.
    const int digitWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16;
    day_->setFixedWidth(digitWidth);
    year_->setFixedWidth(digitWidth);

    education_ = named(new QComboBox(this), PatientControl::Education);
    education_->addItem(QStringLiteral("No Selection"));
    // Starts at 1 because "No Selection" already holds index 0; the list index then equals the
    // education number that entry_ keeps.
    for (int i = 1; i < kEducationCount; ++i) education_->addItem(fromWin1252(educationText(i)));

    category_ = named(new QComboBox(this), PatientControl::Category);
    for (int i = 0; i < kCategoryCount; ++i) category_->addItem(fromWin1252(categoryText(i)));
    subcategory_ = named(new QComboBox(this), PatientControl::Subcategory);
    // Some subcategories are long: keep the dialog compact, let the list open wide.
    subcategory_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this size policy the closed box is sized by this number of characters and not by its
    // longest item; fillSubcategories() widens the open list separately.
    subcategory_->setMinimumContentsLength(48);
    specify_ = named(new QLineEdit(this), PatientControl::Specify);
    specify_->setMaxLength(kNameLimit);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    // A label goes in at `row` and the field beside it at `row++`, so the field has to be added
    // last.
    int row = 0;
    auto rowLabel = [this](const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };

    form->addWidget(rowLabel("Name:"), row, 0);
    auto* names = new QHBoxLayout;
    names->addWidget(firstName_, 1);
    names->addWidget(lastName_, 1);
    form->addLayout(names, row++, 1);
    // The captions repeat the 1:1 stretch of the name boxes, which keeps each one centred under
    // its box.
    auto* nameCaptions = new QHBoxLayout;
    nameCaptions->addWidget(caption("First", this), 1);
    nameCaptions->addWidget(caption("Last", this), 1);
    form->addLayout(nameCaptions, row++, 1);

    form->addWidget(rowLabel("Gender:"), row, 0);
    form->addWidget(gender_, row++, 1, Qt::AlignLeft);

    form->addWidget(rowLabel("Date of Birth:"), row, 0);
    // A grid of its own lines the captions up under their boxes; the empty fourth column takes up
    // spare width so the three boxes stay together at the left.
    auto* date = new QGridLayout;
    date->setVerticalSpacing(0);
    date->addWidget(month_, 0, 0);
    date->addWidget(day_, 0, 1);
    date->addWidget(year_, 0, 2);
    date->addWidget(caption("Month", this), 1, 0);
    date->addWidget(caption("Day", this), 1, 1);
    date->addWidget(caption("Year", this), 1, 2);
    date->setColumnStretch(3, 1);
    form->addLayout(date, row, 1);
    form->setAlignment(date, Qt::AlignLeft);
    // The row label belongs beside the boxes, not the captions under them.
    form->itemAtPosition(row, 0)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Advanced only here, because the date layout and the itemAtPosition() call both need the
    // current row.
    ++row;

    form->addWidget(rowLabel("Education:"), row, 0);
    form->addWidget(education_, row++, 1, Qt::AlignLeft);
    form->setColumnStretch(1, 1);

    auto* diagnosis = new QGroupBox(QStringLiteral("Diagnosis"), this);
    auto* diagnosisLayout = new QGridLayout(diagnosis);
    // Adding the widgets to this layout moves them from the dialog to the group box. findChild()
    // in accept() searches recursively, so it still reaches them.
    diagnosisLayout->addWidget(category_, 0, 0, 1, 2);
    diagnosisLayout->addWidget(subcategory_, 1, 0, 1, 2);
    auto* specifyLabel = new QLabel(QStringLiteral("Specify:"), diagnosis);
    specifyLabel->setBuddy(specify_);
    diagnosisLayout->addWidget(specifyLabel, 2, 0);
    diagnosisLayout->addWidget(specify_, 2, 1);
    diagnosisLayout->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PatientDetailsDialog::accept);
    // Cancel goes straight to QDialog, without collect() or apply().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(diagnosis);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The chain runs from front to back, each call starting from the widget the previous one
    // placed. It follows the moves into the group box, so the order crosses from the form into the
    // diagnosis part.
    setTabOrder(firstName_, lastName_);
    setTabOrder(lastName_, gender_);
    setTabOrder(gender_, month_);
    setTabOrder(month_, day_);
    setTabOrder(day_, year_);
    setTabOrder(year_, education_);
    setTabOrder(education_, category_);
    setTabOrder(category_, subcategory_);
    setTabOrder(subcategory_, specify_);

    // Connected after the categories were added: a combo box signals when its first item becomes
    // current, and the handler would then have run the rules on a blank entry_.
    connect(category_, &QComboBox::currentIndexChanged, this,
            &PatientDetailsDialog::onCategoryChanged);
    connect(subcategory_, &QComboBox::currentIndexChanged, this,
            &PatientDetailsDialog::onSubcategoryChanged);

    display(initialEntry(record, mode));
    makeFixedDialog(this);
    firstName_->setFocus();
}

// Both clear() and the first addItem() change the current index and signal, so this may run only
// while showing_ is set, as in displayChoices().
void PatientDetailsDialog::fillSubcategories() {
    subcategory_->clear();
    listCategory_ = entry_.category;
    for (int i = 0; i < subcategoryCount(entry_.category); ++i)
        subcategory_->addItem(fromWin1252(subcategoryText(entry_.category, i)));
    // Widened for each new list to its longest text plus 24 pixels, so the open list can be wider
    // than the closed box.
    if (QAbstractItemView* view = subcategory_->view())
        view->setMinimumWidth(view->sizeHintForColumn(0) + 24);
}

// Fills every widget, the typed texts included, so it serves only the first showing; later
// refreshes go through displayChoices().
void PatientDetailsDialog::display(const PatientDetailsEntry& entry) {
    entry_ = entry;
    firstName_->setText(fromWin1252(entry_.firstName));
    lastName_->setText(fromWin1252(entry_.lastName));
    gender_->setCurrentIndex(entry_.gender);
    // The edit text is set, not the index, so a month that matches no list item is still shown;
    // collect() reads the same text back.
    month_->setEditText(fromWin1252(entry_.month));
    day_->setText(fromWin1252(entry_.day));
    year_->setText(fromWin1252(entry_.year));
    education_->setCurrentIndex(entry_.education);
    specify_->setText(fromWin1252(entry_.specify));
    displayChoices();
}

// Only the diagnosis lists and enabled states: the typed texts stay exactly
// as typed, even those the data files could not hold.
void PatientDetailsDialog::displayChoices() {
    // setCurrentIndex() signals before it returns. Without the flag the handlers would collect
    // from half-filled lists and overwrite entry_.
    showing_ = true;
    category_->setCurrentIndex(entry_.category);
    // The list must match the category before the subcategory index means anything. listCategory_
    // starts at -2, which differs even from -1, the index for no selection, so the first call
    // fills the list.
    if (listCategory_ != entry_.category) fillSubcategories();
    subcategory_->setCurrentIndex(entry_.subcategory);
    subcategory_->setEnabled(entry_.subcategoryEnabled);
    specify_->setEnabled(entry_.specifyEnabled);
    showing_ = false;
}

void PatientDetailsDialog::collect() {
    entry_.firstNameUnstorable = !storable(firstName_->text(), entry_.firstName);
    entry_.lastNameUnstorable = !storable(lastName_->text(), entry_.lastName);
    entry_.specifyUnstorable = !storable(specify_->text(), entry_.specify);
    // An empty selection (-1) becomes 0, "No Selection". Category and subcategory below keep the
    // -1.
    entry_.gender = gender_->currentIndex() < 0 ? 0 : gender_->currentIndex();
    entry_.education = education_->currentIndex() < 0 ? 0 : education_->currentIndex();
    // A date part that cannot be stored cannot be read either: '?' lets the
    // date check refuse it.
    entry_.month = toWin1252(month_->currentText());
    entry_.day = toWin1252(day_->text());
    entry_.year = toWin1252(year_->text());
    entry_.category = category_->currentIndex();
    entry_.subcategory = subcategory_->currentIndex();
}

// At collect() the subcategory index still refers to the previous category's list, so
// categoryChanged() has to run before displayChoices() rebuilds the list and selects from it.
void PatientDetailsDialog::onCategoryChanged() {
    if (showing_) return;
    collect();
    categoryChanged(entry_);
    displayChoices();
}

void PatientDetailsDialog::onSubcategoryChanged() {
    if (showing_) return;
    collect();
    subcategoryChanged(entry_);
    displayChoices();
}

// Replaces QDialog's accept(), so a refused entry leaves the dialog open with everything as typed.
void PatientDetailsDialog::accept() {
    collect();
    const PatientDetailsResult result = apply(entry_, record_);
    if (!result.ok) {
        ui_.message(result.message, result.caption, result.icon, Buttons::Ok);
        // A focus value that names no widget finds nothing, and the focus then stays where it was.
        if (auto* target = findChild<QWidget*>(QString::number(static_cast<int>(result.focus))))
            target->setFocus();
        return;
    }
    // The qualified call is needed: a plain accept() would call this method again.
    QDialog::accept();
}

}  // namespace torv::ui
