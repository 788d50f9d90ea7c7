// torv-admin print physician: what it refuses, and one run whose PDF, PNG and
// dump agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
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

// The demonstration content, Jane Doe with a full oral test (0), one with IR
// only (1) and one of a version that is not installed (2); Max Roe, deleted,
// with a full test (3).
struct PrintWorld {
    // Builds the data folder through the program's own recording code where it can. The order
    // matters: the tests get the numbers 0 to 3 as they are saved, and the cases below name them
    // by number.
    PrintWorld() {
        for (const auto& entry : std::filesystem::directory_iterator(TORV_DEMO_CONTENT_DIR))
            if (entry.is_regular_file()) std::filesystem::copy(entry.path(), dir.file(entry.path().filename().string()));
        testing::PatientBytes jane;
        jane.last = "Doe";
        jane.first = "Jane";
        testing::PatientBytes max;
        max.id = 1;
        max.last = "Roe";
        max.first = "Max";
        // Max is written as not deleted at first, so that a test can be recorded for him; the file
        // is replaced at the end with his deleted mark set.
        dir.write("TORV-pat.dat", testing::patientFile(2, 3, 2, jane.build() + max.build()));
        dir.write("TORV-pat.an", testing::Bytes().i32(2));
        dir.write("TORV-tst.dat", testing::Bytes().i32(0));
        // Env keeps the addresses of members, so a PrintWorld has to stay where it was built and
        // must not be copied.
        env = Env{dir.folder(), &ui, nullptr, &clock, &locale};
        VersionCatalog catalog(dir.folder(), nullptr);
        REDURAri doc(env, &catalog);
        SectionAdministrator administrator(SectionContext{env, &catalog, &screens, nullptr, nullptr}, ui);
        doc.setAdministrator(&administrator);
        OralEntry full;
        full.date = 44258.4;
        full.versionId = 1;
        full.sections = 4;
        full.irCorrect = 20;
        full.drCorrect = 19;
        full.cnsAgreements = 19;
        full.paCorrect = 9;
        full.frCorrect = 8;
        OralEntry irOnly = full;
        // The other counts are still those of the full test; the lower section count is what makes
        // this a test with IR alone.
        irOnly.sections = 1;
        doc.setCurrentPatient(0);
        // Failures are gathered in ok because GoogleTest's ASSERT macros cannot be used in a
        // constructor. Each test asserts ok before it does anything else.
        ok = doc.RecordOralTest(full) && doc.RecordOralTest(irOnly);
        // Saved directly as a record instead of through RecordOralTest, so that it can name
        // version 77, which is not installed.
        TestRecord missing;
        missing.patientId = 0;
        missing.testId = doc.NextTestId();
        missing.versionId = 77;
        missing.sectionsCompleted = 4;
        missing.mode = 1;
        missing.administered = OleDateTime(44258.4);
        // Checks the number as well as the save, because the cases below rely on this being test
        // 2.
        ok = ok && missing.testId == 2 && missing.Save(env);
        doc.setCurrentPatient(1);
        ok = ok && doc.RecordOralTest(full);
        max.deleted = 1;
        dir.write("TORV-pat.dat", testing::patientFile(2, 3, 2, jane.build() + max.build()));
    }
    TempDir dir;
    testing::ScriptedUi ui;
    testing::FixedClock clock;
    testing::EnglishLocale locale;
    testing::ScriptedScreens screens;
    Env env;
    bool ok = false;
};

// A torv-admin built without Qt has no print command to test.
bool printAvailable(const PrintWorld& world) {
    // Looks for one word in the error text of a bare "print". If the program could not be started
    // at all, that word is missing too, so the tests run and fail rather than being skipped.
    return runAdmin(world.dir, {"print"}, "").err.find("unavailable") == std::string::npos;
}

// Runs a table of commands that must be turned down. Status 1 goes with well-formed commands whose
// test or cut-off is refused, status 2 with faults in the command line itself. In both cases the
// error text must contain the given words.
TEST(PrintCommand, RefusesWhatTheDialogWouldNotPrintAndUsageFaults) {
    PrintWorld world;
    ASSERT_TRUE(world.ok);
    if (!printAvailable(world)) GTEST_SKIP() << "torv-admin built without Qt";
    const std::string pdf = world.dir.file("out.pdf");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"print", "physician", "--test", "9", "--pdf", pdf}, 1, "no test has the number 9"},
        {{"print", "physician", "--test", "1", "--pdf", pdf}, 1, "no Paired Associates score"},
        {{"print", "physician", "--test", "2", "--pdf", pdf}, 1, "not valid"},
        {{"print", "physician", "--test", "3", "--pdf", pdf}, 1, "deleted patient"},
        {{"print", "physician", "--test", "0", "--pa", "8a", "--pdf", pdf}, 1,
         "Please enter an integer value between 0 and 10."},
        {{"print", "physician", "--test", "0", "--fr", "21", "--pdf", pdf}, 1,
         "Please enter an integer value between 0 and 20."},
        {{"print", "physician", "--pdf", pdf}, 2, "--test"},
        {{"print", "physician", "--test", "0"}, 2, "no output"},
        {{"print", "physician", "--test", "0", "--pdf"}, 2, "needs a value"},
        {{"print", "physician", "--test", "0", "--colour", "red"}, 2, "unknown option"},
        {{"print", "physician", "--test", "0", "--png", pdf, "--dpi", "150,300"}, 2, "one resolution"},
        {{"print", "physician", "--test", "0", "--pdf", pdf, "--dpi", "x"}, 2, "--dpi"},
        {{"print", "summary", "--test", "0"}, 2, "physician"},
        {{"print", "physician", "--test", "0", "--groups", "all", "--pdf", pdf}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        const testing::AdminRun run = runAdmin(world.dir, c.args, "");
        std::string line;
        // The command line is put together for the failure messages, to show which case went
        // wrong.
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(run.status, c.status) << line << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << line << run.err;
        if (c.status == 1) {
            // The first line end must also be the last character, which means exactly one finished
            // line. An empty text would pass this, since both sides become npos, but the check for
            // the expected words has already failed by then.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
    }
    // The cases share this path, so one check after the loop covers them all, including the one
    // that passes it as a PNG.
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST(PrintCommand, OneRunWritesAPdfAPngAndADumpThatAgree) {
    PrintWorld world;
    ASSERT_TRUE(world.ok);
    if (!printAvailable(world)) GTEST_SKIP() << "torv-admin built without Qt";
    const std::string pdf = world.dir.file("report.pdf"), png = world.dir.file("report.png"),
                      dump = world.dir.file("report.json");
    // One run writes all three outputs, so the checks below compare renderings of the same report
    // with the same cut-off of 9.
    const testing::AdminRun run = runAdmin(
        world.dir, {"print", "physician", "--test", "0", "--pa", "9", "--pdf", pdf, "--png", png, "--dump-primitives", dump},
        "");
    ASSERT_EQ(run.status, 0) << run.err;
    // Checked for being empty because a warning from Qt would land here even when the exit status
    // is 0.
    EXPECT_EQ(run.err, "");  // no toolkit warnings
    const std::string pngBytes = world.dir.read("report.png");
    // The signature takes 8 bytes, and the length and type of the first chunk 8 more, so width and
    // height fill bytes 16 to 23.
    ASSERT_GT(pngBytes.size(), 24u);
    // Byte 0 is a non-text byte, so the letters start at 1.
    EXPECT_EQ(pngBytes.substr(1, 3), "PNG");
    // Letter at 150 dpi: 1275 x 1650, big-endian in the header.
    EXPECT_EQ(pngBytes.substr(16, 8), std::string("\0\0\x04\xfb\0\0\x06\x72", 8));

    const std::string json = world.dir.read("report.json");
    // The dump must describe the same page as the PNG: 8.5 x 150 is 1275 and 11 x 150 is 1650.
    EXPECT_NE(json.find(R"("device": {"dpi": [150, 150], "phys": [1275, 1650], "offset": [0, 0])"), std::string::npos);
    // The text itself contains a bracket followed by a quote, which would end a plain raw string;
    // hence the x delimiter. The 9 is the cut-off given with --pa.
    EXPECT_NE(json.find(R"x("text": "Good ( >9/10 )")x"), std::string::npos);
    const auto lines = dumpLines(json);
    // Without this floor, a dump in which no lines were found would let the loop below pass
    // without checking anything.
    ASSERT_GT(lines.size(), 20u);
    // The PNG and dump checks have already run here, so a machine without the tool skips just the
    // PDF part.
    if (runText("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils not installed";
    // The tool may break lines in other places than the dump does, so both sides are squeezed
    // before one is sought in the other.
    const std::string text = squeeze(runText("pdftotext -raw '" + pdf + "' -"));
    for (const std::string& line : lines) EXPECT_NE(text.find(squeeze(line)), std::string::npos) << line << "\n" << text;
    EXPECT_NE(runText("pdfinfo '" + pdf + "'").find("Title:           Doe, Jane"), std::string::npos);
}

// A group file of `count` groups; the first marked as the reference when `reference`.
std::string chartGroupFile(int count, bool reference) {
    std::string file = std::to_string(count) + " 85 85 85 0 0 50 30 1\r\nC Illustrative groups\r\n";
    for (int g = 0; g < count; ++g) {
        const std::string name = "Illustrative group " + std::to_string(g);
        // The name field is padded to 125 characters: "Illustrative group 0" has 20 and gets 105
        // blanks. A longer name would make the unsigned subtraction wrap around.
        file += std::string("G-") + (reference && g == 0 ? 'Y' : 'N') + name + std::string(125 - name.size(), ' ') +
                " 40 95 94 93 0 0 80 50 3 3 3 0 0 10 12\r\n";
    }
    return file + "illustrative\r\nreference\r\n";
}

std::uint32_t bigEndian32(const std::string& b, std::size_t at) {
    // Bytes pass through uint8_t because a plain char may be signed and would spread its sign over
    // the upper bits. The first is widened before the shift by 24, which could overflow an int.
    // Bytes 00 00 02 F0 give 2 x 256 + 240 = 752. The caller makes sure that four bytes are there.
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint8_t(b[at + 1]) << 16 | std::uint8_t(b[at + 2]) << 8 |
           std::uint8_t(b[at + 3]);
}

// The same scheme as the physician refusals, but the group file changes from case to case, since
// several refusals depend on how many groups it holds and whether one is the reference.
TEST(PrintChartCommand, Refusals) {
    PrintWorld world;
    ASSERT_TRUE(world.ok);
    if (!printAvailable(world)) GTEST_SKIP() << "torv-admin built without Qt";
    const std::string png = world.dir.file("chart.png");
    // Groups count from 0, so "0,1,2,3,4,5" names six, one over the limit, and 7 is already
    // outside a file of seven. A groupFile of "0" gives a file without groups.
    struct Case {
        const char* groupFile;  // "7": seven groups with a reference, "norefs": three without
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {"7", {"--test", "0", "--type", "bar", "--groups", "0,1,2,3,4,5"}, 1,
         "You can only compare against a maximum of 5 groups."},
        {"7", {"--test", "0", "--type", "bar", "--groups", "standard"}, 1,
         "You can only compare against a maximum of 5 groups."},
        {"7", {"--test", "0", "--type", "line", "--groups", "1,7"}, 1, "group 7 is out of range"},
        {"norefs", {"--test", "0", "--type", "z", "--groups", "1"}, 1, "needs a group file with groups and a reference"},
        {"0", {"--test", "0", "--type", "z"}, 1, "needs a group file with groups and a reference"},
        {"7", {"--test", "0", "--type", "bar", "--regression"}, 1, "Z-score chart only"},
        {"7", {"--test", "1", "--type", "z", "--regression"}, 1, "no DR score"},
        {"7", {"--test", "9", "--type", "bar"}, 1, "no test has the number 9"},
        {"7", {"--test", "2", "--type", "bar"}, 1, "not valid"},
        {"7", {"--test", "3", "--type", "bar"}, 1, "deleted patient"},
        {"7", {"--test", "0", "--type", "pie"}, 2, "--type"},
        {"7", {"--test", "0", "--type", "bar", "--groups", "1;2"}, 2, "--groups"},
        {"7", {"--test", "0", "--type", "bar", "--chart-lines", "2"}, 2, "--chart-lines"},
        {"7", {"--test", "0", "--type", "bar", "--preview", "10"}, 2, "--preview"},
    };
    // One mark for each of the seven groups, so "--groups standard" asks for seven and meets the
    // limit of 5.
    world.dir.write("TORV-cs.cfg", "1111111");
    for (const Case& c : cases) {
        const std::string kind = c.groupFile;
        // Written anew for each case, so no case sees the groups of the one before. The last
        // branch catches "0".
        world.dir.write("EnglishGroups.grp", kind == "7" ? chartGroupFile(7, true)
                                             : kind == "norefs" ? chartGroupFile(3, false)
                                                                : chartGroupFile(0, true));
        std::vector<std::string> args{"print", "chart"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // An output is added to every case, so that a missing one cannot be the reason for the
        // refusal.
        args.insert(args.end(), {"--png", png});
        const testing::AdminRun run = runAdmin(world.dir, args, "");
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(run.status, c.status) << line << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << line << run.err;
        if (c.status == 1) {
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_EQ(world.dir.read("TORV-cs.cfg"), "1111111");  // read, never written
}

// Checks that the chart's dump, PNG and BMP agree on its size, then draws a second chart at a
// preview size and as a PDF page. The groups come from the copied demonstration content, as no
// group file is written here.
TEST(PrintChartCommand, ImagesAndTheDumpAgree) {
    PrintWorld world;
    ASSERT_TRUE(world.ok);
    if (!printAvailable(world)) GTEST_SKIP() << "torv-admin built without Qt";
    const testing::AdminRun run = runAdmin(world.dir,
                                           {"print", "chart", "--test", "0", "--type", "bar", "--groups", "0,2", "--png",
                                            world.dir.file("chart.png"), "--bmp", world.dir.file("chart.bmp"),
                                            "--dump-primitives", world.dir.file("chart.json")},
                                           "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string json = world.dir.read("chart.json");
    const std::size_t at = json.find("\"needed_height\": ");
    // On failure the last 300 characters of the dump are shown, or the whole of a shorter one.
    ASSERT_NE(at, std::string::npos) << json.substr(json.size() > 300 ? json.size() - 300 : 0);
    // The searched text is 17 characters long, so the number starts right behind it; stoi stops at
    // the first character that is not a digit.
    const int needed = std::stoi(json.substr(at + 17));
    EXPECT_GT(needed, 300);
    EXPECT_NE(json.find("\"scale_step\": 10"), std::string::npos);
    EXPECT_NE(json.find("\"text\": \"Illustrative demo group: adults without complaints - not clinical data\""),
              std::string::npos);
    const std::string pngBytes = world.dir.read("chart.png");
    ASSERT_GT(pngBytes.size(), 24u);
    EXPECT_EQ(bigEndian32(pngBytes, 16), 752u);
    // The height is not fixed in the test: the image must be as tall as the dump says the chart
    // needs.
    EXPECT_EQ(bigEndian32(pngBytes, 20), static_cast<std::uint32_t>(needed));
    const std::string bmp = world.dir.read("chart.bmp");
    // The file header of 14 bytes and the info header of 40 make 54.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // BMP stores the width little-endian at byte 18, so F0 02 reads as 0x02F0, the same 752 as in
    // the PNG.
    EXPECT_EQ(bmp.substr(18, 4), std::string("\xf0\x02\0\0", 4));  // 752

    // The pane's drawing at its size, and a Z chart's page to PDF.
    const testing::AdminRun pane = runAdmin(
        world.dir, {"print", "chart", "--test", "0", "--type", "z", "--groups", "1", "--regression", "--preview",
                    "400,267", "--png", world.dir.file("pane.png"), "--pdf", world.dir.file("z.pdf")},
        "");
    ASSERT_EQ(pane.status, 0) << pane.err;
    const std::string paneBytes = world.dir.read("pane.png");
    ASSERT_GT(paneBytes.size(), 24u);
    // With --preview the image takes exactly the size asked for, 400 by 267, instead of the
    // chart's usual width of 752.
    EXPECT_EQ(bigEndian32(paneBytes, 16), 400u);
    EXPECT_EQ(bigEndian32(paneBytes, 20), 267u);
    if (runText("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils not installed";
    const std::string text = squeeze(runText("pdftotext -raw '" + world.dir.file("z.pdf") + "' -"));
    // These show that the page has the Z chart, the part asked for with --regression and the page
    // count.
    for (const char* expected : {"Z-Score", "Regression of patient's scores:", "Page 1 of 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace torv
