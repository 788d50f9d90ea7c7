/*
 * Follows oral results from the typed boxes to the stored test record. The first tests fill an
 * OralResultsModel for a version chosen by index and call validate, which either refuses with a
 * message and the box to focus or returns an entry ready to store. The command tests run
 * EnterOralResults on a document with one patient, where a scripted dialog receives the model and
 * a store callback and returns Ok, Cancel or FastMode. Both groups take their versions from files
 * that Folder writes to a temporary directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "administration/RecognitionSection.h"
#include "administration/SectionAdministrator.h"
#include "support/Worlds.h"
#include "administration/VersionCatalog.h"
#include "records/REDURAri.h"
#include "records/RecordFixtures.h"
#include "reports/OralResultsModel.h"

namespace torv {
namespace {

// These are version ids as written to wls.dat, not list positions: id 7 is at index 0, id 8 at
// index 1 and id 9 at index 2.
constexpr int kTen = 7;
constexpr int kEight = 8;
constexpr int kPictures = 9;

struct Folder {
    // The catalog member is constructed before this body runs, so the tests rely on it reading the
    // files later, when versions are asked for.
    Folder() {
        // The order matters. The eight-pair list has to be copied to Eight.wl before the second
        // call writes Verbal.wl with ten pairs; copied later, Eight.wl would hold ten pairs too.
        testing::writeVerbalVersion(dir, kEight, 8);
        dir.write("Eight.wl", dir.read("Verbal.wl"));
        testing::writeVerbalVersion(dir, kTen, 10);
        std::filesystem::copy_file(std::string(TORV_TEST_CONTENT_DIR) + "/pictures.txt", dir.file("pictures.vl"),
                                   std::filesystem::copy_options::overwrite_existing);
        dir.write("wls.dat", std::to_string(kTen) + "\nEnglish\nVerbal.wl\nNames.mnf\nE.grp\n" +
                                 std::to_string(kEight) + "\nEight\nEight.wl\nNames.mnf\nE.grp\n" +
                                 std::to_string(kPictures) + "\nEnglish Visual\npictures.vl\nNames.mnf\nE.grp\n");
    }
    // Must stay ahead of catalog, whose initializer takes the folder path from it.
    testing::TempDir dir;
    VersionCatalog catalog{dir.folder(), nullptr};
};

// IR, DR, CNS, PA, FR, DRA, DRV; missing ones empty.
using Boxes = std::vector<std::string>;

// Builds a new model for each call, so no text carries over between cases. The list may be shorter
// than seven; the remaining boxes are left untouched.
OralResultsModel::Verdict check(const VersionCatalog& catalog, int index, const Boxes& b) {
    // The fraction .75 is a time of day, which an accepted entry has to drop: its date is 44000.0.
    OralResultsModel m(catalog, 44000.75);
    m.setVersionIndex(index);
    const OralBox order[] = {OralBox::IR, OralBox::DR, OralBox::CNS, OralBox::PA,
                             OralBox::FR, OralBox::DRA, OralBox::DRV};
    for (std::size_t i = 0; i < b.size(); ++i) m.text(order[i]) = b[i];
    return m.validate();
}

TEST(OralResults, WhatOkAcceptsAndRefusesInItsOrder) {
    const std::string early = "You cannot have %s score without first having completed all sections before it.";
    auto earlyText = [&](const char* what) {
        std::string t = early;
        return t.replace(t.find("%s"), 2, what);
    };
    const std::string impossible =
        "It is impossible to obtain that consistency, given those IR and DR scores.\n Please check the "
        "test over and try again.";
    // The field k is the expected number of completed sections: IR alone gives 1, adding DR and
    // CNS gives 2 because they count as one section, and PA and FR bring it to 4. For refused
    // cases k is not compared.
    struct Case {
        int version;  // index: 0 ten pairs, 1 eight pairs
        Boxes boxes;
        std::string message;  // empty: accepted
        OralBox focus;
        int k;
    };
    // CNS is the number of items on which the IR and DR answers agree in being right or wrong.
    // With 20 and 20 no item can differ, so 20 is the one possible value; with 0 and 20 it is 0.
    // For 7, 8 and 17, three items differ: one is lost and two are gained.
    const std::vector<Case> cases = {
        {0, {"20", "20", "20"}, "", OralBox::IR, 2},
        {0, {"20", "20", "19"}, impossible, OralBox::CNS, 0},
        {0, {"10", "10", "0"}, "", OralBox::IR, 2},
        {0, {"10", "10", "20"}, "", OralBox::IR, 2},
        {0, {"0", "20", "0"}, "", OralBox::IR, 2},
        {0, {"0", "20", "2"}, impossible, OralBox::CNS, 0},
        {0, {"20", "20", "18"}, impossible, OralBox::CNS, 0},
        {0, {"12"}, "", OralBox::IR, 1},
        {0, {" 7", "8", "17", "5", "11"}, "", OralBox::IR, 4},
        {0, {"12", "", "", "5"}, earlyText("a PA"), OralBox::PA, 0},
        {0, {"12", "", "", "", "5"}, earlyText("a FR"), OralBox::FR, 0},
        {0, {"", "12", "12"}, earlyText("a DR"), OralBox::DR, 0},
        {0, {"12", "12"}, "If you have a DR score you must also have a CNS score.", OralBox::CNS, 0},
        {0, {"12", "", "12"}, "If you have a CNS score you must also have a DR score.", OralBox::DR, 0},
        {0, {"12", "12", "20", "11"}, "Please enter an integer value between 0 and 10.", OralBox::PA, 0},
        {0, {"7a"}, "Please enter an integer value between 0 and 20.", OralBox::IR, 0},
        {0, {"12", "12", "20", "7a"}, "Please enter an integer value between 0 and 10.", OralBox::PA, 0},
        {0, {"-1"}, "Please enter an integer value between 0 and 20.", OralBox::IR, 0},
        {0, {}, "Please enter some scores.", OralBox::IR, 0},
        {1, {"17"}, "Please enter an integer value between 0 and 16.", OralBox::IR, 0},
        {1, {"16", "16", "16", "8", "16"}, "", OralBox::IR, 4},
        {1, {"16", "16", "14"}, impossible, OralBox::CNS, 0},
        {1, {"10", "9", "13"}, "", OralBox::IR, 2},
    };
    Folder f;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto v = check(f.catalog, c.version, c.boxes);
        EXPECT_EQ(v.ok, c.message.empty()) << i;
        EXPECT_EQ(v.message, c.message) << i;
        // Accepted rows name IR merely as a filler, so the focus is compared for refusals only.
        if (!v.ok) {
            EXPECT_EQ(v.focus, c.focus) << i;
        }
        if (v.ok) {
            EXPECT_EQ(v.entry.sections, c.k) << i;
            EXPECT_DOUBLE_EQ(v.entry.date, 44000.0) << i;  // midnight of today
        }
    }
}

TEST(OralResults, TheBoxesFollowTheChosenVersion) {
    Folder f;
    OralResultsModel m(f.catalog, 44000.5);
    EXPECT_EQ(m.versionIndex(), 0);
    EXPECT_EQ(m.versionNames(), (std::vector<std::string>{"English", "Eight", "English Visual"}));
    // IR, DR, CNS and FR count single words, two to a pair, while PA counts pairs. Ten pairs
    // therefore give /20 and /10, and eight give /16 and /8.
    EXPECT_EQ(m.maximumLabel(OralBox::IR), "/20");
    EXPECT_EQ(m.maximumLabel(OralBox::PA), "/10");
    EXPECT_FALSE(m.shows(OralBox::DRA));
    m.setVersionIndex(1);
    EXPECT_EQ(m.maximumLabel(OralBox::CNS), "/16");
    EXPECT_EQ(m.maximumLabel(OralBox::PA), "/8");
    EXPECT_EQ(m.maximumLabel(OralBox::FR), "/16");
    m.setVersionIndex(5);  // past the end: none chosen
    EXPECT_FALSE(m.hasVersion());
}

TEST(OralResults, APictureVersionAsksForArchetypesAndVariationsWithTheDelayedScore) {
    Folder f;
    OralResultsModel m(f.catalog, 44000.5);
    m.setVersionIndex(2);
    ASSERT_TRUE(m.pictureVersion());
    EXPECT_TRUE(m.shows(OralBox::DRA));
    // Taken from the model because the number of pictures is set by the copied content file and
    // not by this test.
    const int n = m.maximum(OralBox::DRV);
    EXPECT_EQ(m.maximum(OralBox::DRA), 2 * n);
    const std::string twoN = std::to_string(2 * n);
    struct Case {
        Boxes boxes;
        std::string message;
        OralBox focus;
    };
    // DR and the pair of DRA and DRV require each other in both directions. Equal IR and DR scores
    // with full agreement are a possible combination, so the CNS check does not get in the way of
    // these rules.
    const std::vector<Case> cases = {
        {{"4", "4", twoN, "", "", "4", "2"}, "", OralBox::IR},
        {{"4", "4", twoN, "", "", "", "2"}, "If you have a DR score you must also have DRA and DRV scores.", OralBox::DRA},
        {{"4", "4", twoN, "", "", "4", ""}, "If you have a DR score you must also have DRA and DRV scores.", OralBox::DRV},
        {{"4", "", "", "", "", "4", "2"}, "If you have a DRA or DRV score you must also have a DR score.", OralBox::DR},
        {{"4", "4", twoN, "", "", "4", std::to_string(n + 1)},
         "Please enter an integer value between 0 and " + std::to_string(n) + ".", OralBox::DRV},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto v = check(f.catalog, 2, cases[i].boxes);
        EXPECT_EQ(v.message, cases[i].message) << i;
        if (!v.ok) {
            EXPECT_EQ(v.focus, cases[i].focus) << i;
        }
        if (v.ok) {
            EXPECT_EQ(v.entry.archetypes, 4);
            EXPECT_EQ(v.entry.variations, 2);
        }
    }
}

// Every combination OK accepts has a DR pattern with exactly its counts; the
// pattern check refuses the rest.
TEST(OralResults, EveryAcceptedCombinationHasAnExactDelayedPattern) {
    Folder f;
    for (int index : {0, 1}) {
        // This is the number of words, twice the number of pairs. The loops try 21 * 21 * 21 =
        // 9261 combinations for the first version and 17 * 17 * 17 = 4913 for the second.
        const int n = index == 0 ? 20 : 16;
        int accepted = 0;
        for (int ir = 0; ir <= n; ++ir)
            for (int dr = 0; dr <= n; ++dr)
                for (int cns = 0; cns <= n; ++cns) {
                    const auto v = check(f.catalog, index, {std::to_string(ir), std::to_string(dr), std::to_string(cns)});
                    // Mind the argument order: DR, CNS, IR here, but IR, DR, CNS in the boxes.
                    const bool exact = delayedRecognitionPattern(n, dr, cns, ir).has_value();
                    EXPECT_EQ(v.ok, exact) << n << ": " << ir << "/" << dr << "/" << cns;
                    accepted += v.ok;
                }
        // Keeps the comparison from passing with both sides refusing everything: more than 200
        // combinations must be accepted for 20 words and more than 128 for 16.
        EXPECT_GT(accepted, n * n / 2);
    }
    EXPECT_FALSE(delayedRecognitionPattern(20, 20, 18, 20));
    EXPECT_FALSE(delayedRecognitionPattern(20, 20, 19, 20));
}

}  // namespace
}  // namespace torv

namespace torv {
namespace {

// Plays the dialog: run receives the live model to fill and the store callback to call. It has to
// be set before the command runs, because calling an empty std::function throws.
class FakeReportsUi : public ReportsUi {
public:
    std::function<OralDialogResult(OralResultsModel&, const std::function<bool(const OralEntry&)>&)> run;
    OralDialogResult oralResults(OralResultsModel& model,
                                 const std::function<bool(const OralEntry&)>& store) override {
        return run(model, store);
    }
};

struct CommandWorld : Folder {
    CommandWorld() {
        // The patient files and the env fields have to be in place before the document is
        // constructed from them.
        dir.write("TORV-pat.dat", testing::patientFile(1, 3, 1, testing::patientRecord(0)));
        dir.write("TORV-pat.an", testing::Bytes().i32(1));
        env.dataFolder = dir.folder();
        env.ui = &ui;
        env.clock = &clock;
        env.locale = &locale;
        doc = std::make_unique<REDURAri>(env, &catalog);
        administrator = std::make_unique<SectionAdministrator>(
            SectionContext{env, &catalog, &screens, nullptr, nullptr}, ui);
        doc->setAdministrator(administrator.get());
        doc->setCurrentPatient(0);
    }
    // Members are destroyed in reverse order, so the services whose addresses env and the
    // administrator hold outlive both doc and administrator.
    testing::ScriptedUi ui;
    testing::FixedClock clock{45000.5};
    testing::EnglishLocale locale;
    testing::ScriptedScreens screens;
    Env env;
    std::unique_ptr<REDURAri> doc;
    std::unique_ptr<SectionAdministrator> administrator;
    FakeReportsUi reports;
};

TEST(OralResultsCommand, CancelChangesOnlyTheLastActivity) {
    CommandWorld w;
    // Both files are read before the command runs. The comparison below then shows that the new
    // last activity is set in memory while the files keep their contents.
    const std::string tests = w.dir.read("TORV-tst.dat");
    const std::string patients = w.dir.read("TORV-pat.dat");
    w.reports.run = [](OralResultsModel&, const auto&) { return OralDialogResult::Cancel; };
    EnterOralResults(*w.doc, w.catalog, w.reports);
    EXPECT_DOUBLE_EQ(w.doc->patients()[0].lastActivity.value(), 45000.5);
    EXPECT_EQ(w.dir.read("TORV-tst.dat"), tests);
    EXPECT_EQ(w.dir.read("TORV-pat.dat"), patients);
    EXPECT_TRUE(w.doc->patients()[0].tests.empty());
    EXPECT_EQ(w.ui.refreshCount, 1);
}

TEST(OralResultsCommand, OkStoresAnOralTestAndFastModeAComputerizedOne) {
    CommandWorld w;
    bool stored = false;
    w.reports.run = [&](OralResultsModel& m, const auto& store) {
        m.text(OralBox::IR) = "12";
        const auto v = m.validate();
        // The && skips the callback when validation refuses, so stored is true only if the entry
        // was valid and the store succeeded.
        stored = v.ok && store(v.entry);
        return OralDialogResult::Ok;
    };
    EnterOralResults(*w.doc, w.catalog, w.reports);
    ASSERT_TRUE(stored);
    ASSERT_EQ(w.doc->patients()[0].tests.size(), 1u);
    EXPECT_EQ(w.doc->patients()[0].tests[0].mode, 1);
    // The clock stands at 45000.5, but the test is dated at the midnight before it.
    EXPECT_DOUBLE_EQ(w.doc->patients()[0].tests[0].administered.value(), 45000.0);

    // This script never calls store, yet a record is expected: for FastMode the command creates
    // the test itself and takes the version from the model, so index 1 has to become id 8.
    w.reports.run = [](OralResultsModel& m, const auto&) {
        m.setVersionIndex(1);
        return OralDialogResult::FastMode;
    };
    EnterOralResults(*w.doc, w.catalog, w.reports);
    ASSERT_EQ(w.doc->patients()[0].TestCount(), 2);
    const TestRecord& fast = *w.doc->patients()[0].GetTest(1);
    EXPECT_EQ(fast.mode, 2);
    EXPECT_EQ(fast.versionId, kEight);
    EXPECT_EQ(fast.sectionsCompleted, 5);
    EXPECT_EQ(w.screens.count("lock"), 0);
    EXPECT_EQ(w.screens.count("information"), 0);  // no Timing box
}

}  // namespace
}  // namespace torv
