// "Patient Details": enters a new patient or edits the current one. The rules
// live in records/PatientDetailsRules; this shows them.
#pragma once

#include <QDialog>

#include "platform/Ports.h"
#include "records/RecordDialogs.h"
#include "records/PatientDetailsRules.h"

class QComboBox;
class QLineEdit;

namespace torv::ui {

class PatientDetailsDialog : public QDialog {
    Q_OBJECT
public:
    // exec() returns Accepted only after `record` was updated.
    PatientDetailsDialog(PatientRecord& record, PatientDialogMode mode, Ui& ui,
                         QWidget* parent = nullptr);

    void accept() override;

private:
    void collect();
    void display(const PatientDetailsEntry& entry);
    void displayChoices();
    void fillSubcategories();
    void onCategoryChanged();
    void onSubcategoryChanged();

    PatientRecord& record_;
    Ui& ui_;
    PatientDetailsEntry entry_;
    bool showing_ = false;   // the widgets are being filled: their signals are not choices
    int listCategory_ = -2;  // the category whose subcategories the list holds

    QLineEdit* firstName_;
    QLineEdit* lastName_;
    QComboBox* gender_;
    QComboBox* month_;
    QLineEdit* day_;
    QLineEdit* year_;
    QComboBox* education_;
    QComboBox* category_;
    QComboBox* subcategory_;
    QLineEdit* specify_;
};

}  // namespace torv::ui
