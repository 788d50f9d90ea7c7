/*
 * Checks the exported text byte by byte in its two forms, comma-separated and fixed-width, and how
 * the export behaves when its file cannot be opened or fully written. The sample patients and
 * their tests are stored through ExchangeWorld, exported to a file in its folder and compared with
 * lines written out by hand. Picture versions have a longer line, tested once directly through
 * testFields and once through a stored test. Scores are percentages of counts, so the expected
 * figures follow from the counts given when the tests are recorded.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "administration/EffortQuestionSection.h"
#include "exchange/AtomicOutput.h"
#include "exchange/Export.h"
#include "exchange/ExportText.h"
#include "exchange/ExchangeWorld.h"
#include "exchange/Import.h"
#include "support/FileSizeLimit.h"

namespace torv {
namespace {

using testing::ExchangeWorld;
using testing::kLong;
using testing::kShort;
using testing::PatientBytes;

constexpr double kDay = 44000.0;  // 18 June 2020
const std::string kHeader =
    "\"Last Name\",\"First Name\",\"Gender\",\"Date Of Birth\",\"Education\",\"Diagnosis\","
    "\"Subcategory\",\"Specify Other\",\"Test Date/Time\",\"Test Type\",\"IR\",\"DR\",\"CNS\","
    "\"PA\",\"FR\",\"Effort?\"";
// Byte 0x92 is the curly apostrophe of Windows-1252. The escape ends there because the letter s is
// no hexadecimal digit.
const std::string kKorsakoff = "Korsakoff or Wernicke\x92s encephalopathy";
// Sixty characters, ten more than the fixed-width column holds, so the two forms must treat it
// differently: the comma-separated one keeps it whole.
const std::string kLongSpecify = "abcdefghij0123456789abcdefghij0123456789abcdefghij0123456789";

// Each id equals the record's place in the patient file, and the deleted record takes up place 1.
// That is why the tests below address the last patient as index 3.
std::vector<PatientBytes> samplePatients() {
    PatientBytes a;  // quotes, a comma, a formula-like text, the 0x92 subcategory
    a.id = 0;
    a.last = "O'Brien";
    a.first = "Anne \"Nan\", Jr";
    a.specify = "=SUM(A1)";
    PatientBytes gone;
    gone.id = 1;
    gone.last = "Deleted";
    gone.deleted = 1;
    PatientBytes b;  // no tests
    b.id = 2;
    b.last = "'Quote";
    b.first = "Zo\xEB";
    b.gender = 1;
    b.month = 12;
    b.day = 30;
    // This date is day zero of the OLE date count. It stands for no date of birth and is exported
    // as "?".
    b.year = 1899;  // no date of birth
    b.education = 0;
    b.category = -1;
    b.subcategory = -1;
    b.specify = kLongSpecify;
    PatientBytes c;  // an 8-pair version
    c.id = 3;
    c.last = "Short";
    c.first = "Sam";
    c.category = 3;
    c.subcategory = -1;
    return {a, gone, b, c};
}

// The sample folder's tests: two of patient 0 (one finished with its effort
// answer), two of patient 3, one of them with its IR record lost.
void addSampleTests(ExchangeWorld& w) {
    // Ten pairs give 20 answers: 14 of 20 is 70.0, 12 is 60.0, 16 agreements are 80.0, 5 of 10
    // pairs are 50.0 and 9 of 20 recalled are 45.0.
    const int first = w.oral(0, kLong, kDay, 4, 14, 12, 16, 5, 9);
    ASSERT_GE(first, 0);
    EffortQuestionSection::fromAnswerText(w.context(), "Yes", kLong, first);
    // The oral entry covers four sections, so the effort answer is stored by itself above and the
    // section count is then raised to 5 on a copy, which is saved.
    TestRecord finished = w.doc->patients()[0].tests.back();
    finished.sectionsCompleted = 5;
    ASSERT_TRUE(finished.Save(w.env));
    // Half a day and five seconds after midnight, to show noon as 12:00:05 PM in the twelve-hour
    // clock.
    ASSERT_GE(w.oral(0, kLong, kDay + 0.5 + 5.0 / 86400, 2, 20, 20, 20), 0);
    ASSERT_GE(w.oral(3, kShort, kDay + 1, 1, 1), 0);
    const int lost = w.oral(3, kShort, kDay + 2, 3, 10, 9, 13, 4);
    ASSERT_GE(lost, 0);
    // The IR record of `lost` no longer names its test.
    std::string ir = w.dir.read("TORV-ir.dat");
    // IR records are 28 bytes long and stand at the test's number, so test 3 starts at byte 84.
    // Its first four bytes hold the test number; overwriting them leaves a record that belongs to
    // no test. The export then has no IR score and nothing to compare DR with, so both IR and CNS
    // read -1.0.
    ir.replace(static_cast<std::size_t>(lost) * 28, 4, std::string(4, '\x7f'));
    w.dir.write("TORV-ir.dat", ir);
}

std::string exportOf(ExchangeWorld& w, bool csv, const std::string& name) {
    const std::string path = w.dir.file(name);
    EXPECT_EQ(exportToFile(*w.doc, *w.catalog, path, csv, "Exporting"), ExportOutcome::Written);
    return w.dir.read(name);
}

// Needs 16 fields. The precision in %-50.50s cuts the eighth column as well as padding it; the
// others only pad, so a longer text would push the rest to the right. A row within its widths
// takes 348 bytes with its line end.
std::string fixedRow(const std::vector<std::string>& f) {
    char line[1024];
    std::snprintf(line, sizeof line,
                  "%-20s %-20s %-7s %-14s %-22s %-23s %-84s %-50.50s %-23s %-20s %8s %8s %8s %8s %8s %8s\r\n",
                  f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str(), f[5].c_str(),
                  f[6].c_str(), f[7].c_str(), f[8].c_str(), f[9].c_str(), f[10].c_str(), f[11].c_str(),
                  f[12].c_str(), f[13].c_str(), f[14].c_str(), f[15].c_str());
    return line;
}

TEST(Export, CommaSeparatedBytes) {
    ExchangeWorld w(samplePatients());
    addSampleTests(w);
    // A text starting with = or with an apostrophe gets an apostrophe in front, while the one
    // inside O'Brien stays alone. The deleted patient has no line, and the patient without tests
    // has one with empty test fields. With 8 pairs, 1 of 16 is exactly 6.25 and is printed as 6.2;
    // 9 of 16 is 56.25 and becomes 56.2.
    const std::string expected =
        kHeader + "\r\n" +
        "\"O'Brien\",\"Anne \"\"Nan\"\", Jr\",\"Female\",\"Aug 8, 1954\",\"High School Graduate\","
        "\"Neurological disease\",\"" + kKorsakoff + "\",\"'=SUM(A1)\",\"6/18/2020 12:00:00 AM\","
        "\"English\",\"70.0\",\"60.0\",\"80.0\",\"50.0\",\"45.0\",\"Yes\"\r\n"
        "\"O'Brien\",\"Anne \"\"Nan\"\", Jr\",\"Female\",\"Aug 8, 1954\",\"High School Graduate\","
        "\"Neurological disease\",\"" + kKorsakoff + "\",\"'=SUM(A1)\",\"6/18/2020 12:00:05 PM\","
        "\"English\",\"100.0\",\"100.0\",\"100.0\",\"\",\"\",\"\"\r\n"
        "\"''Quote\",\"Zo\xEB\",\"Male\",\"?\",\"?\",\"\",\"\",\"" + kLongSpecify +
        "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
        "\"Short\",\"Sam\",\"Female\",\"Aug 8, 1954\",\"High School Graduate\",\"General medical problem\","
        "\"\",\"\",\"6/19/2020 12:00:00 AM\",\"Short\",\"6.2\",\"\",\"\",\"\",\"\",\"\"\r\n"
        "\"Short\",\"Sam\",\"Female\",\"Aug 8, 1954\",\"High School Graduate\",\"General medical problem\","
        "\"\",\"\",\"6/20/2020 12:00:00 AM\",\"Short\",\"-1.0\",\"56.2\",\"-1.0\",\"50.0\",\"\",\"\"\r\n";
    EXPECT_EQ(exportOf(w, true, "data.csv"), expected);
    // One step per patient record, the deleted one included.
    EXPECT_EQ(w.ui.progress, (std::vector<std::string>{"begin Exporting 4", "step", "step", "step",
                                                       "step", "end"}));
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(Export, FixedWidthBytes) {
    ExchangeWorld w(samplePatients());
    addSampleTests(w);
    const std::vector<std::string> a = {"O'Brien", "Anne \"Nan\", Jr", "Female", "Aug 8, 1954",
                                        "High School Graduate", "Neurological disease", kKorsakoff,
                                        "'=SUM(A1)"};
    // Both lists come in by value, so adding the eight test fields leaves `a` and `c` untouched
    // for their next row.
    auto row = [](std::vector<std::string> patient, std::vector<std::string> test) {
        patient.insert(patient.end(), test.begin(), test.end());
        return fixedRow(patient);
    };
    const std::vector<std::string> c = {"Short", "Sam", "Female", "Aug 8, 1954", "High School Graduate",
                                        "General medical problem", "", ""};
    const std::string expected =
        fixedRow({"Last Name", "First Name", "Gender", "Date Of Birth", "Education", "Diagnosis",
                  "Subcategory", "Specify Other", "Test Date/Time", "Test Type", "IR", "DR", "CNS",
                  "PA", "FR", "Effort?"}) +
        row(a, {"6/18/2020 12:00:00 AM", "English", "70.0", "60.0", "80.0", "50.0", "45.0", "Yes"}) +
        row(a, {"6/18/2020 12:00:05 PM", "English", "100.0", "100.0", "100.0", "", "", ""}) +
        row({"''Quote", "Zo\xEB", "Male", "?", "?", "", "", kLongSpecify}, {"", "", "", "", "", "", "", ""}) +
        row(c, {"6/19/2020 12:00:00 AM", "Short", "6.2", "", "", "", "", ""}) +
        row(c, {"6/20/2020 12:00:00 AM", "Short", "-1.0", "56.2", "-1.0", "50.0", "", ""});
    const std::string text = exportOf(w, false, "data.txt");
    EXPECT_EQ(text, expected);
    // The whole text must not occur in this form; the comma-separated test expects all 60
    // characters.
    EXPECT_EQ(text.find(kLongSpecify), std::string::npos);  // cut to 50
}

TEST(Export, TheFormFollowsTheExtensionInAnyCase) {
    struct Case {
        const char* path;
        bool csv;
    };
    // The last case has its dot in the folder name, which must not be taken for the file's
    // extension.
    for (const Case& c : {Case{"/d/data.CSV", true}, Case{"/d/data.csv", true}, Case{"/d/data.txt", false},
                          Case{"/d/data", false}, Case{"/d.csv/data", false}})
        EXPECT_EQ(isCsvPath(c.path), c.csv) << c.path;
}

TEST(Export, ExportAllAsksForTheFileAndRetriesItsOpening) {
    ExchangeWorld w(samplePatients());
    const std::string folder = w.dir.file("missing");  // no such folder yet
    w.ui.files = {folder + "/out.CSV"};
    int asked = 0;
    // The folder is made while the first error box is being shown, so the Retry answer below finds
    // it. Without that step the second attempt would fail as well.
    w.ui.onMessage = [&](const testing::ScriptedUi::Message& m) {
        if (m.text == "Error opening output file." && asked++ == 0)
            std::filesystem::create_directory(folder);
    };
    w.ui.answers = {Answer::Retry};
    ExportAll(*w.doc, *w.catalog);
    ASSERT_EQ(w.ui.requests.size(), 1u);
    EXPECT_TRUE(w.ui.requests[0].save);
    EXPECT_EQ(w.ui.requests[0].defaultName, "TORV Data");
    EXPECT_EQ(w.ui.requests[0].defaultExtension, "csv");
    ASSERT_EQ(w.ui.requests[0].filters.size(), 3u);
    EXPECT_EQ(w.ui.requests[0].filters[1].first, "Text Files (*.txt)");
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].buttons, Buttons::RetryCancel);
    const std::string text = w.dir.read("missing/out.CSV");
    EXPECT_EQ(text.substr(0, kHeader.size() + 2), kHeader + "\r\n");  // comma-separated
}

TEST(Export, AWriteCutOffLeavesTheChosenFileAsItWas) {
    ExchangeWorld w(samplePatients());
    addSampleTests(w);
    w.dir.write("data.csv", "earlier");
    const std::string path = w.dir.file("data.csv");
    // The header takes 170 bytes with its line end, so a limit of 300 cuts the output inside the
    // first patient's line. A result of 1 means that the condition in the lambda held.
    const int result = testing::underFileSizeLimit(300, [&] {
        return exportToFile(*w.doc, *w.catalog, path, true, "Exporting") == ExportOutcome::WriteFailed &&
               w.ui.messages.size() == 1 && w.ui.messages[0].text == "Error writing output file.";
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(w.dir.read("data.csv"), "earlier");
    for (const std::string& name : w.dir.entries()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

}  // namespace
}  // namespace torv

namespace torv {
namespace {

// The line layout of the non-verbal edition: eight score fields (VIR, VDR
// with its three further values, VPA, VFR, effort), then eight times.
TEST(Export, VisualLinesPadToEightScoresThenEightTimes) {
    LineScores s;
    s.scorable = true;
    s.visual = true;
    s.scores = {80, 70, 60, 50, 40, 30, 20};
    s.times = {1.25, 0.05, 0.1, 0, 2.0, 0.09, 3.5, 0.2};
    TestRecord t;
    // With two sections done, the scores 30 and 20 of the later sections are left blank though
    // they are set. Times do not depend on this: one below 0.1 s reads "Not recorded", so 0.05 and
    // 0.09 vanish and 0.1 stays.
    t.sectionsCompleted = 2;
    EXPECT_EQ(testFields(t, s, "d", "English Visual", true),
              (std::vector<std::string>{"d", "English Visual", "80.0", "70.0", "60.0", "50.0", "40.0", "",
                                        "", "", "1.2", "Not recorded", "0.1", "Not recorded", "2.0",
                                        "Not recorded", "3.5", "0.2"}));
    t.sectionsCompleted = 5;
    s.effort = 2;
    // The last argument chooses the form: false gives the fixed-width texts, where a missing time
    // is the short "NR". Field 11 is the second time, 0.05, after date, type, eight scores and the
    // first time.
    const auto fixed = testFields(t, s, "d", "=V", false);
    EXPECT_EQ(fixed[1], "'=V");
    EXPECT_EQ(std::vector<std::string>(fixed.begin() + 2, fixed.begin() + 10),
              (std::vector<std::string>{"80.0", "70.0", "60.0", "50.0", "40.0", "30.0", "20.0", "No"}));
    EXPECT_EQ(fixed[11], "NR");
}

}  // namespace
}  // namespace torv

namespace torv {
namespace {

// An entered picture test: its line carries the scores the picture sections give.
TEST(Export, APictureTestsLineCarriesItsSectionsScores) {
    PatientBytes a;
    ExchangeWorld w({a});
    const auto pictures = readWholeFile(std::string(TORV_TEST_CONTENT_DIR) + "/pictures.txt");
    ASSERT_TRUE(pictures);
    w.dir.write("pictures.txt", std::string(pictures->begin(), pictures->end()));
    w.dir.write("wls.dat", w.dir.read("wls.dat") + "9\nEnglish Visual\npictures.txt\nNames.mnf\nE.grp\n");
    // Opening again builds a new catalog and document, so that the version just added to wls.dat
    // is known.
    w.open();
    w.doc->setCurrentPatient(0);
    OralEntry e;
    e.date = 44000.0;
    e.versionId = 9;
    e.sections = 4;
    // Three items give six answers: 4 of 6 is 66.7, and 5 of 6 is 83.3 for both DR and its
    // agreements. Archetypes are counted out of 6, variations and pairs out of 3, so 4, 2 and 2
    // all give 66.7. Recalling 3 of 6 gives 50.0.
    e.irCorrect = 4;
    e.drCorrect = 5;
    e.cnsAgreements = 5;
    e.archetypes = 4;
    e.variations = 2;
    e.paCorrect = 2;
    e.frCorrect = 3;
    ASSERT_TRUE(w.doc->RecordOralTest(e));
    const std::string text = exportOf(w, true, "v.csv");
    EXPECT_NE(text.find("\"English Visual\",\"66.7\",\"83.3\",\"83.3\",\"66.7\",\"66.7\",\"66.7\",\"50.0\",\"\","),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace torv
