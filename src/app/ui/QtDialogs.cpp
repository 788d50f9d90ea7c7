/*
 * Runs the data dialogs modally over dialogParent(); each call blocks until its dialog closes and
 * returns true only when it was accepted.
 */
#include "app/ui/QtDialogs.h"

#include "administration/ui/ChooseVersionDialog.h"
#include "platform/ui/QtPorts.h"
#include "records/ui/PatientDetailsDialog.h"
#include "reports/ui/QwlScoresDialog.h"

namespace torv::ui {

bool QtDialogs::editPatient(PatientRecord& patient, PatientDialogMode mode) {
    PatientDetailsDialog dialog(patient, mode, ui_, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::editQwlScores(SubtestScores& scores, int& qwlType) {
    QwlScoresDialog dialog(scores, qwlType, ui_, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::chooseVersion(const VersionCatalog& catalog, int& index) {
    ChooseVersionDialog dialog(catalog, dialogParent());
    // A cancelled dialog leaves `index` as the caller set it.
    if (dialog.exec() != QDialog::Accepted) return false;
    index = dialog.chosenIndex();
    return true;
}

}  // namespace torv::ui
