// torv-admin print physician: what it refuses, and one run whose PDF, PNG and
// dump agree.
#include <gtest/gtest.h>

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
        dir.write("TORV-pat.dat", testing::patientFile(2, 3, 2, jane.build() + max.build()));
        dir.write("TORV-pat.an", testing::Bytes().i32(2));
        dir.write("TORV-tst.dat", testing::Bytes().i32(0));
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
        irOnly.sections = 1;
        doc.setCurrentPatient(0);
        ok = doc.RecordOralTest(full) && doc.RecordOralTest(irOnly);
        TestRecord missing;
        missing.patientId = 0;
        missing.testId = doc.NextTestId();
        missing.versionId = 77;
        missing.sectionsCompleted = 4;
        missing.mode = 1;
        missing.administered = OleDateTime(44258.4);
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
    return runAdmin(world.dir, {"print"}, "").err.find("unavailable") == std::string::npos;
}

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
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(run.status, c.status) << line << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << line << run.err;
        if (c.status == 1) {
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST(PrintCommand, OneRunWritesAPdfAPngAndADumpThatAgree) {
    PrintWorld world;
    ASSERT_TRUE(world.ok);
    if (!printAvailable(world)) GTEST_SKIP() << "torv-admin built without Qt";
    const std::string pdf = world.dir.file("report.pdf"), png = world.dir.file("report.png"),
                      dump = world.dir.file("report.json");
    const testing::AdminRun run = runAdmin(
        world.dir, {"print", "physician", "--test", "0", "--pa", "9", "--pdf", pdf, "--png", png, "--dump-primitives", dump},
        "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no toolkit warnings
    const std::string pngBytes = world.dir.read("report.png");
    ASSERT_GT(pngBytes.size(), 24u);
    EXPECT_EQ(pngBytes.substr(1, 3), "PNG");
    // Letter at 150 dpi: 1275 x 1650, big-endian in the header.
    EXPECT_EQ(pngBytes.substr(16, 8), std::string("\0\0\x04\xfb\0\0\x06\x72", 8));

    const std::string json = world.dir.read("report.json");
    EXPECT_NE(json.find(R"("device": {"dpi": [150, 150], "phys": [1275, 1650], "offset": [0, 0])"), std::string::npos);
    EXPECT_NE(json.find(R"x("text": "Good ( >9/10 )")x"), std::string::npos);
    const auto lines = dumpLines(json);
    ASSERT_GT(lines.size(), 20u);
    if (runText("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils not installed";
    const std::string text = squeeze(runText("pdftotext -raw '" + pdf + "' -"));
    for (const std::string& line : lines) EXPECT_NE(text.find(squeeze(line)), std::string::npos) << line << "\n" << text;
    EXPECT_NE(runText("pdfinfo '" + pdf + "'").find("Title:           Doe, Jane"), std::string::npos);
}

}  // namespace
}  // namespace torv
