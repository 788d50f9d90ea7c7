// The dialogs the patient commands ask for: the patient details and the QWL
// scores. The Qt edge implements them; until one is given every dialog is
// refused, as if the user had cancelled.
#pragma once

namespace torv {

struct PatientRecord;
struct SubtestScores;

enum class PatientDialogMode { New, Modify };

class RecordDialogs {
public:
    virtual ~RecordDialogs() = default;
    // Patient details: edits `patient` in place and returns true only after OK.
    virtual bool editPatient(PatientRecord& patient, PatientDialogMode mode) = 0;
    // QWL scores: `qwlType` comes in with bits 3 and 4 cleared; both are changed
    // only when the dialog ends with OK.
    virtual bool editQwlScores(SubtestScores& scores, int& qwlType) = 0;
};

class NoRecordDialogs final : public RecordDialogs {
public:
    bool editPatient(PatientRecord&, PatientDialogMode) override { return false; }
    bool editQwlScores(SubtestScores&, int&) override { return false; }
};

}  // namespace torv
