// Data-folder worlds: a folder with content and the ports a section runs
// with, or a whole document on one patient whose test commands run through
// a section administrator.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "administration/SectionAdministrator.h"
#include "administration/TestSection.h"
#include "administration/VersionCatalog.h"
#include "records/REDURAri.h"
#include "records/RecordFixtures.h"
#include "records/TestRecord.h"
#include "support/FakePorts.h"
#include "support/RecordingSound.h"
#include "support/ScriptedLockdown.h"
#include "support/ScriptedScreens.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "support/VerbalContent.h"

namespace torv::testing {

// A data folder holding the verbal version 7 of `n` items, and the ports a
// section runs with. The lock is left out (a section locks when it has one):
// a test that wants it among the screens' calls sets context.lockdown.
struct VerbalWorld {
    static constexpr int kVersion = 7;

    explicit VerbalWorld(int n = 10) {
        writeVerbalVersion(dir, kVersion, n);
        context.env.dataFolder = dir.folder();
        context.env.ui = &ui;
        context.env.clock = &clock;
        context.catalog = &catalog;
        context.screens = &screens;
        context.sound = &sound;
    }

    std::string record(const std::string& suffix, int testId, std::size_t size) const {
        return resultRecord(dir, suffix, testId, size);
    }

    TempDir dir;
    ScriptedUi ui;
    FixedClock clock;
    ScriptedScreens screens;
    ScriptedLockdown lockdown{screens};
    RecordingSound sound;
    VersionCatalog catalog{dir.folder(), nullptr};
    SectionContext context;
};

// A data folder with the content `writeContent` puts there and one patient,
// and a document on it, current patient 0, whose test commands run through a
// section administrator. Choose Version answers `chosenIndex` and counts.
struct DocumentWorld {
    explicit DocumentWorld(const std::function<void(const TempDir&)>& writeContent) {
        writeContent(dir);
        dir.write("TORV-pat.dat", patientFile(1, 3, 1, patientRecord(0)));
        dir.write("TORV-pat.an", Bytes().i32(1));
        env.dataFolder = dir.folder();
        env.ui = &ui;
        env.clock = &clock;
        env.locale = &locale;
        ui.onChooseVersion = [this](const VersionCatalog&, int& index) {
            ++chooseCount;
            index = chosenIndex;
            return true;
        };
        catalog = std::make_unique<VersionCatalog>(dir.folder(), nullptr);
        doc = std::make_unique<REDURAri>(env, catalog.get());
        doc->setCurrentPatient(0);
        administrator = std::make_unique<SectionAdministrator>(context(), ui);
        doc->setAdministrator(administrator.get());
    }
    DocumentWorld(const DocumentWorld&) = delete;
    DocumentWorld& operator=(const DocumentWorld&) = delete;

    SectionContext context() { return {env, catalog.get(), &screens, &lockdown, nullptr}; }
    std::string record(const std::string& suffix, int testId, std::size_t size) const {
        return resultRecord(dir, suffix, testId, size);
    }
    // The tests file's record in slot `testId` (an empty one when the file is shorter).
    TestRecord storedTest(int testId) const {
        const std::string s = dir.read("TORV-tst.dat");
        const std::size_t at = 4 + TestRecord::kSize * static_cast<std::size_t>(testId);
        if (s.size() < at + TestRecord::kSize) return {};
        return TestRecord::decode(reinterpret_cast<const unsigned char*>(s.data() + at), testId);
    }
    PatientRecord& patient() { return doc->patients()[0]; }

    int chosenIndex = 0;
    int chooseCount = 0;
    TempDir dir;
    ScriptedUi ui;
    FixedClock clock;
    EnglishLocale locale;
    ScriptedScreens screens;
    ScriptedLockdown lockdown{screens};
    Env env;
    std::unique_ptr<VersionCatalog> catalog;
    std::unique_ptr<SectionAdministrator> administrator;
    std::unique_ptr<REDURAri> doc;
};

}  // namespace torv::testing
