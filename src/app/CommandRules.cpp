/*
 * Takes a snapshot of the few document facts the menu rules depend on, then answers from that
 * snapshot alone whether a command may run. documentState() has to be called again after the
 * document changes, because isEnabled() never looks at the document itself.
 */
#include "app/CommandRules.h"

#include "records/REDURAri.h"

namespace torv {

DocumentState documentState(REDURAri& document) {
    DocumentState state;
    state.patientRecords = document.patients().size();
    if (PatientRecord* patient = document.GetCurrentPatient()) {
        state.hasCurrentPatient = true;
        state.currentTestCount = patient->TestCount();
        // With no tests the index below would be -1, so the flag keeps its default of false. With
        // 3 tests, index 2 is the one examined.
        if (state.currentTestCount > 0) {
            const TestRecord* last = patient->GetTest(state.currentTestCount - 1);
            state.lastTestResumable = last != nullptr && last->IsResumable();
        }
    }
    return state;
}

bool isEnabled(Command command, const DocumentState& state) {
    // There is no default label. A value that matches no case falls through to the final return
    // and stays disabled.
    switch (command) {
    case Command::ModifyPatient:
    case Command::DeletePatient:
    case Command::Begin:
    case Command::OralResults:
    case Command::QwlScores:
        return state.hasCurrentPatient;
    case Command::Resume:
        return state.hasCurrentPatient && state.currentTestCount > 0 && state.lastTestResumable;
    case Command::PhysicianReport:
    case Command::PerQuestionReport:
    case Command::ComparativeReport:
    case Command::BuildChart:
        return state.hasCurrentPatient && state.currentTestCount > 0;
    case Command::ExportAll:
        return state.patientRecords > 0;
    case Command::NewPatient:
    case Command::ImportBackup:
    case Command::PrintSetup:
    case Command::Exit:
    case Command::ViewToolbar:
    case Command::ViewStatusBar:
    case Command::SortByLastName:
    case Command::SortByFirstTest:
    case Command::SortByLatestTest:
    case Command::ChangePassword:
    case Command::DummyNames:
    case Command::Preferences:
    case Command::About:
        return true;
    }
    return false;
}

}  // namespace torv
