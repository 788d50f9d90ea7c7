// The document: the patient list loaded from the data folder, the current
// patient and the patient commands. Every command first reloads what another
// copy of the program may have changed. Fatal conditions ("the program ends")
// are reported through the Ui and then leave fatal() set; the caller exits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/Ports.h"
#include "records/PatientFilePreload.h"
#include "records/PatientRecord.h"
#include "records/RecordDialogs.h"
#include "records/TestCache.h"
#include "records/VersionLookup.h"

namespace torv {

class LockedFile;
class TestAdministrator;
struct OralEntry;

class REDURAri {
public:
    // Loads (and if needed upgrades) the database; check fatal() afterwards.
    // A preload of the patient file stands in for decoding it when the file
    // still holds the bytes it was decoded from.
    // A read-only document (for commands that change nothing) opens the
    // patient file shared for reading, and exclusively only when an upgrade
    // is due; a missing patient file is then an empty list, not a new one.
    explicit REDURAri(Env env, const VersionLookup* versions = nullptr,
                      PatientFilePreload preload = {}, bool readOnly = false);
    ~REDURAri();

    bool fatal() const { return fatal_; }

    // Loads the patient file when it changed since the last load; false when
    // the program must end (the message was shown).
    bool ReloadIfChanged();

    // Numbers; -1 on failure (the caller refuses its command).
    std::int32_t NextPatientId();
    std::int32_t NextTestId();

    // Patient commands.
    void AddPatient();
    void ModifyPatient();
    void DeletePatient();
    void SaveQwlScores();

    // Who gives the tests of the test commands; without one they do nothing.
    void setAdministrator(TestAdministrator* administrator);
    // The patient and QWL dialogs; until set, every dialog is refused.
    void setDialogs(RecordDialogs& dialogs);
    // Test commands on the current patient: a new computerized test of a
    // chosen version, and the continuation of the patient's last test.
    void BeginTest();
    // Begin's path after its version choice: a new test of `versionId` for
    // the current patient; `fast` gives the whole test in one visit with the
    // examiner at the keys (no lock, no Timing box).
    void BeginTestOfVersion(std::int32_t versionId, bool fast);
    void ResumeTest();
    // Entered scores of a test given orally, for the current patient. False
    // when nothing was stored, so the dialog can stay open with its values.
    bool RecordOralTest(const OralEntry& entry);

    // Appends a new patient (its number drawn) to the file and the list as
    // Add Patient does after its dialog: count read inside the exclusive
    // open, record written before the count covers it. The list is reread
    // only when another copy changed the file. Returns the new index, or -1
    // when nothing was written (the message was shown unless `quiet`).
    int AppendPatient(PatientRecord record, bool quiet = false);
    // Grows each time the list is read from the file, so a caller holding an
    // index of the list knows when to rebuild it.
    std::uint64_t listLoads() const { return listLoads_; }

    // Rewrites record `index` through an open patient file.
    bool SavePatient(LockedFile& file, int index);

    PatientRecord* GetCurrentPatient();
    int currentPatient() const { return currentPatient_; }
    // Makes a patient current; -1, an index outside the list or a deleted
    // patient leaves none.
    void setCurrentPatient(int index);

    bool patientListChanged() const { return patientListChanged_; }
    void setPatientListChanged(bool changed) { patientListChanged_ = changed; }

    std::vector<PatientRecord>& patients() { return patients_; }
    const std::vector<PatientRecord>& patients() const { return patients_; }
    TestCache& testCache() { return *cache_; }
    const Env& env() const { return env_; }
    const VersionLookup& versions() const { return *versions_; }

    std::string patientFilePath() const;
    std::string counterFilePath() const;
    std::string testsFilePath() const;
    std::string dataPath(const std::string& name) const;

    // Converts the old tests file: mode 0 from "Tests.dat", mode 1 from a
    // version-1 "TORV-tst.dat". False when a file could not be written.
    bool ConvertTestsFile(int mode);

private:
    bool upgrade(LockedFile& file, std::int32_t format);
    // Header checks, upgrade and the list, all under one exclusive open.
    bool loadLocked(LockedFile& file);
    // A patient file shorter than its header where the folder holds data.
    bool emptyBesideData(LockedFile& file);
    bool readList(LockedFile& file, std::int32_t count);
    bool writeRecord(LockedFile& file, int index, const PatientRecord& record);
    // One command's write under an exclusive open of the patient file, left
    // open on success; on failure the file is closed and `failure` shown.
    bool writePatientFile(LockedFile& file, const char* failure, Icon icon, const std::function<bool()>& write);
    // Lowest number the counter may hand out, from the patient and tests files.
    std::int32_t numberFloor(bool scanFiles);
    bool fail(const std::string& text, const std::string& caption = "TORV");
    // NextTestId, or -1 after saying that the test could not be started and why.
    std::int32_t drawTestNumber();
    // "Error: Could not update data files." naming the file and the reason.
    bool failUpdate(const std::string& path, const std::string& reason);
    void noteMovedAside(const std::string& name, const std::string& movedTo);
    Answer say(const std::string& text, Icon icon, Buttons buttons = Buttons::Ok);
    void refreshViews();
    void reportDamage(const std::string& text);

    Env env_;
    AnyVersion anyVersion_;
    const VersionLookup* versions_;
    std::unique_ptr<TestCache> cache_;
    std::vector<PatientRecord> patients_;
    std::optional<FileStamp> patientFileStamp_;
    int currentPatient_ = -1;
    bool patientListChanged_ = true;
    bool fatal_ = false;
    std::uint64_t listLoads_ = 0;
    bool readOnly_ = false;
    std::string numberError_;  // why the last NextTestId failed
    std::set<std::string> reported_;
    PatientFilePreload preload_;  // used up by the first load
    TestAdministrator* administrator_ = nullptr;
    NoRecordDialogs noDialogs_;
    RecordDialogs* dialogs_ = &noDialogs_;
};

}  // namespace torv
