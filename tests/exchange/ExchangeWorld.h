// A data folder with two verbal versions (10 and 8 pairs), a document on it
// and the ports an export, import or backup works with.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "administration/Administration.h"
#include "administration/SectionAdministrator.h"
#include "administration/VersionCatalog.h"
#include "records/REDURAri.h"
#include "records/RecordFixtures.h"
#include "support/MemorySettings.h"
#include "support/Worlds.h"

namespace torv::testing {

inline constexpr int kLong = 7;   // "English", 10 pairs
inline constexpr int kShort = 8;  // "Short", 8 pairs


// A Ui that records the progress display as well.
class ProgressUi : public ScriptedUi {
public:
    std::vector<std::string> progress;  // "begin <label> <range>", "step", "end"
    std::vector<std::optional<std::string>> files;  // answers of chooseFile, in order
    std::vector<FileDialogRequest> requests;
    void beginProgress(const std::string& label, int range) override {
        progress.push_back("begin " + label + " " + std::to_string(range));
    }
    void stepProgress() override { progress.push_back("step"); }
    void endProgress() override { progress.push_back("end"); }
    std::optional<std::string> chooseFile(const FileDialogRequest& r) override {
        requests.push_back(r);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.erase(files.begin());
        return f;
    }
};

// The US forms with the twelve-hour clock: "6/18/2020 2:05:09 PM".
class UsLocale : public EnglishLocale {
public:
    std::string shortDateTimePattern() override { return "M/d/yyyy h:mm AP"; }
};

// Content files of both versions in `dir`.
inline void writeBothVersions(const TempDir& dir) {
    writeVerbalVersion(dir, kShort, 8);
    dir.write("Short.wl", dir.read("Verbal.wl"));
    writeVerbalVersion(dir, kLong, 10);
    dir.write("wls.dat", std::to_string(kLong) + "\nEnglish\nVerbal.wl\nNames.mnf\nEnglish.grp\n" +
                             std::to_string(kShort) + "\nShort\nShort.wl\nNames.mnf\nEnglish.grp\n");
}

struct ExchangeWorld {
    // `patients`: the records of the patient file (empty: a new data folder).
    explicit ExchangeWorld(const std::vector<PatientBytes>& patients = {}) {
        writeBothVersions(dir);
        std::string records;
        for (const PatientBytes& p : patients) records += p.build();
        dir.write("TORV-pat.dat", patientFile(static_cast<std::int32_t>(patients.size()), 3, 0, records));
        dir.write("TORV-pat.an", Bytes().i32(static_cast<std::int32_t>(patients.size())));
        open();
    }
    void open() {
        env.dataFolder = dir.folder();
        env.ui = &ui;
        env.clock = &clock;
        env.locale = &locale;
        env.settings = &settings;
        catalog = std::make_unique<VersionCatalog>(dir.folder(), &settings);
        doc = std::make_unique<REDURAri>(env, catalog.get());
        administrator = std::make_unique<SectionAdministrator>(context(), ui);
        doc->setAdministrator(administrator.get());
    }
    SectionContext context() { return {env, catalog.get(), nullptr, nullptr, nullptr}; }

    // An oral test of patient `index` from counts.
    int oral(int index, int version, double date, int k, int ir, int dr = 0, int cns = 0, int pa = 0,
             int fr = 0) {
        doc->setCurrentPatient(index);
        OralEntry e;
        e.date = date;
        e.versionId = version;
        e.sections = k;
        e.irCorrect = ir;
        e.drCorrect = dr;
        e.cnsAgreements = cns;
        e.paCorrect = pa;
        e.frCorrect = fr;
        if (!doc->RecordOralTest(e)) return -1;
        return doc->GetCurrentPatient()->tests.back().testId;
    }

    TempDir dir;
    ProgressUi ui;
    FixedClock clock{45000.5};
    UsLocale locale;
    MemorySettings settings;
    Env env;
    std::unique_ptr<VersionCatalog> catalog;
    std::unique_ptr<REDURAri> doc;
    std::unique_ptr<SectionAdministrator> administrator;
};

}  // namespace torv::testing
