// torv-admin print comparative and per-question: the group choice, the
// refusals, and runs whose PDF, PNG pages and dump agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin/AdminRun.h"
#include "administration/Administration.h"
#include "administration/SectionAdministrator.h"
#include "administration/VersionCatalog.h"
#include "records/REDURAri.h"
#include "records/RecordFixtures.h"
#include "support/FakePorts.h"
#include "support/ScriptedScreens.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::dumpLines;
using testing::runAdmin;
using testing::runText;
using testing::squeeze;
using testing::TempDir;

// The demonstration content and Jane Doe with: 0 an English test given on the
// computer whose IR fails its cut-off, answered "Yes"; 1 an English test
// entered by hand; 2 an IR of unrecorded mode whose answers look entered; 3 a
// picture test of two sections given on the computer.
struct ReportWorld {
    // Builds the data folder the tests hand to torv-admin, in two stages: files and records made
    // through the program's own recording code, then stored records rewritten to look
    // computer-given or unrecorded. A constructor cannot use ASSERT macros, which return a
    // value-less result, so a failure is kept in ok and each test asserts it first.
    ReportWorld() {
        for (const auto& entry : std::filesystem::directory_iterator(TORV_DEMO_CONTENT_DIR))
            if (entry.is_regular_file())
                std::filesystem::copy(entry.path(), dir.file(entry.path().filename().string()));
        testing::PatientBytes jane;
        jane.last = "Doe";
        jane.first = "Jane";
        dir.write("TORV-pat.dat", testing::patientFile(1, 3, 1, jane.build()));
        dir.write("TORV-pat.an", testing::Bytes().i32(1));
        dir.write("TORV-tst.dat", testing::Bytes().i32(0));
        // env is given the addresses of this object's ui, clock and locale, so a copied or moved
        // ReportWorld would keep pointing into the old one.
        env = Env{dir.folder(), &ui, nullptr, &clock, &locale};
        VersionCatalog catalog(dir.folder(), nullptr);
        REDURAri doc(env, &catalog);
        SectionAdministrator administrator(SectionContext{env, &catalog, &screens, nullptr, nullptr}, ui);
        doc.setAdministrator(&administrator);
        // Jane is the only patient in the file, so index 0 is hers here and in patients()[0]
        // below.
        doc.setCurrentPatient(0);
        OralEntry english;
        english.date = 44258.4;
        english.versionId = 1;
        english.sections = 4;
        english.irCorrect = 16;
        english.drCorrect = 19;
        english.cnsAgreements = 17;
        english.paCorrect = 9;
        english.frCorrect = 8;
        // The copy keeps the other sections' scores; only the section count changes.
        OralEntry irOnly = english;
        irOnly.sections = 1;
        OralEntry pictures;
        pictures.date = 44259.4;
        pictures.versionId = 3;
        pictures.sections = 2;
        pictures.irCorrect = 18;
        pictures.drCorrect = 17;
        pictures.cnsAgreements = 17;
        pictures.archetypes = 15;
        pictures.variations = 8;
        // The order fixes the numbers that the tests pass to --test: the two equal English tests
        // become 0 and 1, irOnly 2 and pictures 3. The && chain stops at the first failure, so a
        // later test cannot slip into an earlier number.
        ok = doc.RecordOralTest(english) && doc.RecordOralTest(english) &&
             doc.RecordOralTest(irOnly) && doc.RecordOralTest(pictures);
        PatientRecord& p = doc.patients()[0];
        ok = ok && p.TestCount() == 4;
        // Leaving here with ok false avoids dereferencing GetTest(3) when fewer than four tests
        // were stored.
        if (!ok) return;
        // These are copies: the edits below reach the data folder only through Save, and the
        // records inside doc keep their old values. That is enough, because torv-admin reads the
        // folder and not doc.
        TestRecord computer = *p.GetTest(0), unrecorded = *p.GetTest(2), visual = *p.GetTest(3);
        // Guards the numbering: if test ids stopped following the recording order, --test 0 and
        // --test 3 would name other tests than the cases expect.
        ok = computer.testId == 0 && visual.testId == 3;
        dir.write("TORV-qu.dat", testing::Bytes().i32(0).i32(0).byte(1));
        computer.sectionsCompleted = 5;
        // Mode 2 stands for a test given on the computer and 0 for one whose mode was not
        // recorded. Test 1 is not touched, so it keeps what RecordOralTest stored for an entry by
        // hand.
        computer.mode = 2;
        unrecorded.mode = 0;
        visual.mode = 2;
        ok = ok && computer.Save(env) && unrecorded.Save(env) && visual.Save(env);
    }
    TempDir dir;
    testing::ScriptedUi ui;
    testing::FixedClock clock;
    testing::EnglishLocale locale;
    testing::ScriptedScreens screens;
    // Declared after the members it points to, so those are constructed before it and destroyed
    // after it.
    Env env;
    // Stays false unless the constructor reaches its end with each step successful.
    bool ok = false;
};

TEST(ReportPrint, GroupChoicesRefusalsAndUsageFaults) {
    ReportWorld world;
    ASSERT_TRUE(world.ok);
    const std::string pdf = world.dir.file("out.pdf");
    // Status 1 means the command was well formed but the data cannot satisfy it; status 2 means
    // the command line itself is wrong. So "-1" is read as a number and refused with 1, while
    // "1,,2" is no list at all and gives 2. In "0,5" the 0 passes and 5 is named, since five
    // groups counted from 0 end at 4. says is only a part of the expected message.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"print", "comparative", "--test", "9", "--pdf", pdf}, 1, "no test has the number 9"},
        {{"print", "per-question", "--test", "9", "--pdf", pdf}, 1, "no test has the number 9"},
        {{"print", "comparative", "--test", "0", "--groups", "0,5", "--pdf", pdf},
         1,
         "group 5 is not in the test's group file (5 groups)"},
        {{"print", "comparative", "--test", "0", "--groups", "-1", "--pdf", pdf},
         1,
         "group -1 is not"},
        {{"print", "per-question", "--test", "1", "--pdf", pdf},
         1,
         "The selected test was manually entered or imported. The per-question responses are "
         "unknown."},
        {{"print", "comparative", "--test", "0", "--groups", "1,,2", "--pdf", pdf},
         2,
         "--groups takes"},
        {{"print", "comparative", "--test", "0", "--groups", "some", "--pdf", pdf},
         2,
         "--groups takes"},
        {{"print", "comparative", "--test", "0", "--pa", "8", "--pdf", pdf}, 2, "unknown option"},
        {{"print", "per-question", "--test", "3", "--groups", "all", "--pdf", pdf},
         2,
         "unknown option"},
        {{"print", "per-question", "--test", "3"}, 2, "no output"},
        {{"print", "comparative", "--pdf", pdf}, 2, "--test"},
    };
    for (const Case& c : cases) {
        // The cases share one world, so each refusal must leave the folder fit for the next case.
        const testing::AdminRun run = runAdmin(world.dir, c.args, "");
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(run.status, c.status) << line << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << line << run.err;
        // The first line feed must also be the last character, which proves a single line. On an
        // empty text both sides would be npos, but the search for says has failed by then.
        if (c.status == 1) {
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
    }
    // Has to come before the next run, which writes this same path.
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // A test whose mode was not recorded prints, with the warning on standard error.
    const testing::AdminRun warned =
        runAdmin(world.dir, {"print", "per-question", "--test", "2", "--pdf", pdf}, "");
    // The warning does not count as a failure: the status stays 0 and the report is still written.
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_NE(
        warned.err.find("Warning: The selected test most likely had its results manually entered"),
        std::string::npos)
        << warned.err;
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

// The dump's texts of one page.
std::string pageOf(const std::string& json, int page) {
    // The key has no closing delimiter, so page 1's key would also match page 10. Taking the first
    // match is right as long as the pages stand in ascending order.
    const std::string key = "{\"page\": " + std::to_string(page);
    const std::size_t at = json.find(key);
    // An empty result means the page is not in the dump; a caller uses this to show that there is
    // no page 4.
    if (at == std::string::npos) return {};
    // Searching from at keeps the end behind the start. The last page has no successor, so its
    // text runs to the end of the dump.
    const std::size_t next = json.find("{\"page\": " + std::to_string(page + 1), at);
    return json.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

TEST(ReportPrint, ComparativePagesInPdfPngAndDumpAgree) {
    ReportWorld world;
    ASSERT_TRUE(world.ok);
    const std::string pdf = world.dir.file("report.pdf"), dump = world.dir.file("report.json");
    const testing::AdminRun run =
        runAdmin(world.dir,
                 {"print", "comparative", "--test", "0", "--groups", "1,3", "--pdf", pdf, "--png",
                  world.dir.file("report.png"), "--dump-primitives", dump},
                 "");
    ASSERT_EQ(run.status, 0) << run.err;
    // Test 0 has a recorded mode, so no warning is expected here, unlike test 2 above.
    EXPECT_EQ(run.err, "");
    // Two groups, the paragraph and the two warning pages.
    for (int p = 1; p <= 3; ++p) {
        const std::string png = world.dir.read("report-" + std::to_string(p) + ".png");
        // The size is asserted first because substr(1, 3) throws on the empty string that a
        // missing page could give.
        ASSERT_GT(png.size(), 24u) << p;
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
    // With several pages the number goes before the extension, report-1.png to report-3.png, and
    // the name as given is not used.
    EXPECT_FALSE(std::filesystem::exists(world.dir.file("report.png")));
    EXPECT_FALSE(std::filesystem::exists(world.dir.file("report-4.png")));
    const std::string json = world.dir.read("report.json");
    EXPECT_NE(json.find("\"pages\""), std::string::npos);
    const std::string first = pageOf(json, 1);
    // Groups 1 and 3 were asked for, so both their texts must appear and the text of a group left
    // out must not.
    EXPECT_NE(first.find("demo group: older adults"), std::string::npos);
    EXPECT_NE(first.find("marked memory impairment"), std::string::npos);
    EXPECT_EQ(first.find("adults without complaints"), std::string::npos);
    EXPECT_NE(pageOf(json, 3).find("Page 3 of 3"), std::string::npos);
    // Together with "Page 3 of 3" this fixes the dump at three pages, the count expected of the
    // PDF too.
    EXPECT_TRUE(pageOf(json, 4).empty());

    // GTEST_SKIP returns from the test, so the checks above have already run but everything below,
    // including the two later group runs, is left out.
    if (runText("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_NE(runText("pdfinfo '" + pdf + "'").find("Pages:           3"), std::string::npos);
    for (int p = 1; p <= 3; ++p) {
        // Giving the same number to -f and -l extracts one page, so a line printed on the wrong
        // page is caught. Both sides go through squeeze to be compared in the same form.
        const std::string text = squeeze(runText("pdftotext -raw -f " + std::to_string(p) + " -l " +
                                                 std::to_string(p) + " '" + pdf + "' -"));
        const auto lines = dumpLines(pageOf(json, p));
        // Without this an empty list would let the loop below pass having compared nothing.
        ASSERT_GT(lines.size(), 10u) << p;
        // The comparison goes one way: each dump line must be in the PDF, but extra PDF text is
        // not noticed.
        for (const std::string& line : lines)
            EXPECT_NE(text.find(squeeze(line)), std::string::npos) << p << ": " << line;
    }

    // "none" leaves the groups out; "standard" takes the report set of a version with cut-offs.
    world.dir.write("TORV-rs.cfg", "00001");
    // This run names no PDF or PNG; a dump alone counts as output and escapes the "no output"
    // refusal.
    const std::string standard = world.dir.file("standard.json");
    ASSERT_EQ(runAdmin(world.dir,
                       {"print", "comparative", "--test", "0", "--groups", "standard",
                        "--dump-primitives", standard},
                       "")
                  .status,
              0);
    const std::string chosen = world.dir.read("standard.json");
    EXPECT_NE(chosen.find("feign poor memory"), std::string::npos);
    // This group was printed under "1,3", so its absence shows that the set was taken from the
    // file and not from an earlier choice.
    EXPECT_EQ(chosen.find("older adults"), std::string::npos);
    const std::string none = world.dir.file("none.json");
    ASSERT_EQ(runAdmin(world.dir,
                       {"print", "comparative", "--test", "0", "--groups", "none",
                        "--dump-primitives", none},
                       "")
                  .status,
              0);
    EXPECT_EQ(world.dir.read("none.json").find("Comparative Groups"), std::string::npos);
}

TEST(ReportPrint, NonVerbalPerQuestionPageInPdfPngAndDumpAgree) {
    ReportWorld world;
    ASSERT_TRUE(world.ok);
    const std::string pdf = world.dir.file("pq.pdf"), png = world.dir.file("pq.png"),
                      dump = world.dir.file("pq.json");
    const testing::AdminRun run = runAdmin(world.dir,
                                           {"print", "per-question", "--test", "3", "--pdf", pdf,
                                            "--png", png, "--dump-primitives", dump},
                                           "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(world.dir.read("pq.png").substr(1, 3), "PNG");  // one page: the name as given
    const std::string json = world.dir.read("pq.json");
    // The escaped quotes make DRA and DRV match only as whole strings in the dump, not as parts of
    // longer text.
    for (const char* needle :
         {"\"DRA\"", "\"DRV\"", "Response Times:", "IR Correct Responses: ", "Page 1 of 1"})
        EXPECT_NE(json.find(needle), std::string::npos) << needle;
    if (runText("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils not installed";
    const std::string text = squeeze(runText("pdftotext -raw '" + pdf + "' -"));
    // The report has one page, so the whole dump is compared without pageOf.
    for (const std::string& line : dumpLines(json)) {
        // The marks are the symbol font's 0xFC and 0xFB in the (UTF-8) dump and check marks in the
        // PDF.
        if (line == "\u00FC" || line == "\u00FB") continue;
        EXPECT_NE(text.find(squeeze(line)), std::string::npos) << line;
    }
    // The loop skipped the marks, so this is what shows that at least one check mark reached the
    // PDF.
    EXPECT_NE(text.find("\u2714"), std::string::npos);
}

}  // namespace
}  // namespace torv
