// The data dialogs the subsystems ask for, over the main window.
#pragma once

#include "administration/VersionChooser.h"
#include "records/RecordDialogs.h"

namespace torv {
class Ui;
}

namespace torv::ui {

class QtDialogs final : public RecordDialogs, public VersionChooser {
public:
    // `ui` shows the dialogs' own message boxes.
    explicit QtDialogs(Ui& ui) : ui_(ui) {}
    bool editPatient(PatientRecord& patient, PatientDialogMode mode) override;
    bool editQwlScores(SubtestScores& scores, int& qwlType) override;
    bool chooseVersion(const VersionCatalog& catalog, int& index) override;

private:
    Ui& ui_;
};

}  // namespace torv::ui
