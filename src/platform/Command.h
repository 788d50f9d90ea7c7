// The commands of the main window by name, so any subsystem can name one (a
// print job that reopens its dialog) without knowing the program; when each
// may run is the program's rule (app/CommandRules.h).
#pragma once

namespace torv {

enum class Command {
    NewPatient,
    ModifyPatient,
    DeletePatient,
    ImportBackup,
    PrintSetup,
    Exit,
    ViewToolbar,
    ViewStatusBar,
    SortByLastName,
    SortByFirstTest,
    SortByLatestTest,
    Begin,
    Resume,
    OralResults,
    QwlScores,
    PhysicianReport,
    PerQuestionReport,
    ComparativeReport,
    BuildChart,
    ExportAll,
    ChangePassword,
    DummyNames,
    Preferences,
    About,
};

}  // namespace torv
