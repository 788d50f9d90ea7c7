// The commands of the main window by name, so any subsystem can name one
// (a print job's dialog reopens itself with its command).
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
