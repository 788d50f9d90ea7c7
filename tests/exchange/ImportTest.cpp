/*
 * Feeds exported text back through the import and checks what is stored, skipped or refused. The
 * strongest check exports a folder, imports the text into an empty one and exports again,
 * expecting the same bytes; this works because a percentage with one decimal leads back to its
 * count. Other tests build lines by hand from a fixed patient and a test part. importExportText
 * returns a summary without a box for each line, while importFile also shows the result, so the
 * tests use one or the other according to what they check.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "administration/EffortQuestionSection.h"
#include "administration/FreeRecallSection.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/RecognitionSection.h"
#include "administration/VisualFreeRecallSection.h"
#include "administration/VisualPairedAssociatesSection.h"
#include "administration/VisualRecognitionSection.h"
#include "exchange/Export.h"
#include "exchange/ExportText.h"
#include "exchange/ExchangeWorld.h"
#include "exchange/Import.h"

namespace torv {
namespace {

using testing::ExchangeWorld;
using testing::kLong;
using testing::kShort;
using testing::PatientBytes;

const std::string kHeader =
    "\"Last Name\",\"First Name\",\"Gender\",\"Date Of Birth\",\"Education\",\"Diagnosis\","
    "\"Subcategory\",\"Specify Other\",\"Test Date/Time\",\"Test Type\",\"IR\",\"DR\",\"CNS\","
    "\"PA\",\"FR\",\"Effort?\"";
// Two more columns than the plain header, the QWL type and score, stand between education and
// diagnosis and shift the rest to the right.
const std::string kQwlHeader =
    "\"Last Name\",\"First Name\",\"Gender\",\"Date Of Birth\",\"Education\",\"QWL Type\","
    "\"QWL Score\",\"Diagnosis\",\"Subcategory\",\"Specify Other\",\"Test Date/Time\",\"Test "
    "Type\",\"IR\",\"DR\",\"CNS\",\"PA\",\"FR\",\"Effort?\"";
// The eight patient fields shared by most lines. Lines with the same patient fields are matched to
// one patient record, so several of them do not create several patients.
const std::string kPatient =
    "\"Smith\",\"Anne\",\"Female\",\"Aug 8, 1954\",\"High School Graduate\",\"Neurological "
    "disease\",\"Stroke\",\"\"";

// Writes to out.csv in the world's folder and replaces an earlier one, so a caller keeps the
// returned text to compare two exports.
std::string exportText(ExchangeWorld& w) {
    EXPECT_EQ(exportToFile(*w.doc, *w.catalog, w.dir.file("out.csv"), true, "Exporting"),
              ExportOutcome::Written);
    return w.dir.read("out.csv");
}

// Imports `text` as a file of `w`'s folder and returns the summary.
ImportSummary importText(ExchangeWorld& w, const std::string& text) {
    w.dir.write("in.bak", text);
    return importExportText(*w.doc, *w.catalog, w.dir.file("in.bak"));
}

// The hour is in the twelve-hour form, so a stored test must come back with hour 14.
std::string testLine(const std::string& test) { return kPatient + ",\"6/18/2020 2:05:09 PM\"," + test; }

constexpr std::int32_t kPictures = 9;  // three usable items: N = 3

// Adds the picture version to `w`'s catalogue.
void addPictureVersion(ExchangeWorld& w) {
    const auto pictures = readWholeFile(std::string(TORV_TEST_CONTENT_DIR) + "/pictures.txt");
    ASSERT_TRUE(pictures);
    w.dir.write("pictures.txt", std::string(pictures->begin(), pictures->end()));
    w.dir.write("wls.dat", w.dir.read("wls.dat") + "9\nEnglish Visual\npictures.txt\nNames.mnf\nE.grp\n");
    // This replaces the catalog and the document. Take a context or a reference to a patient only
    // after this call, since earlier ones would point into the objects just destroyed.
    w.open();
}

// A picture test's line: eight score fields, then eight times.
std::string pictureLine(const std::string& scores, const std::string& times = "") {
    return testLine("\"English Visual\"," + scores + "," +
                    (times.empty() ? "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"" : times));
}

// Stores the test record alone, with no section records. The section count is simply claimed, so a
// caller must add the records itself or gets a test whose scores are missing. It expects a patient
// at index 0.
std::int32_t addPictureTest(ExchangeWorld& w, double date, int sections) {
    TestRecord t;
    t.patientId = 0;
    t.testId = w.doc->NextTestId();
    t.versionId = kPictures;
    t.administered = OleDateTime(date);
    t.sectionsCompleted = sections;
    t.mode = 2;
    t.valid = true;
    EXPECT_TRUE(w.doc->patients()[0].AddTest(t));
    return t.testId;
}


// A folder of both versions with tests of every depth, times of day,
// missing records, formula-like texts and patients without tests.
void fillSample(ExchangeWorld& w) {
    ASSERT_GE(w.oral(0, kLong, 44000.25, 4, 14, 12, 16, 5, 9), 0);
    // Only 3 of 20 right at first and 17 later, with 4 agreements: two answers right both times
    // and two wrong both times. Such low agreement must still be found again from the percentages.
    const int five = w.oral(0, kLong, 44001.75, 4, 3, 17, 4, 10, 20);
    EffortQuestionSection::fromAnswerText(w.context(), "No", kLong, five);
    // Oral entry stops at four sections, so after the effort answer is stored a copy of the record
    // is raised to 5 and saved.
    TestRecord t = w.doc->patients()[0].tests.back();
    t.sectionsCompleted = 5;
    ASSERT_TRUE(t.Save(w.env));
    ASSERT_GE(w.oral(1, kShort, 44002.5, 1, 1), 0);
    // The extremes: 16 of 16 right, then none, which leaves no agreement at all. Recalling 15 of
    // 16 is 93.75 and is printed as 93.8.
    ASSERT_GE(w.oral(1, kShort, 44003.5, 4, 16, 0, 0, 8, 15), 0);
    const int lost = w.oral(1, kShort, 44004.5, 3, 10, 9, 13, 4);
    std::string ir = w.dir.read("TORV-ir.dat");
    // The first four bytes of the 28-byte record at the test's place are overwritten, so the IR
    // record no longer belongs to this test. Its DR record remains, and the line must carry -1.0
    // for what is unknown.
    ir.replace(static_cast<std::size_t>(lost) * 28, 4, std::string(4, '\x7f'));
    w.dir.write("TORV-ir.dat", ir);
    const int noDr = w.oral(1, kLong, 44005.5, 4, 10, 10, 20, 3, 3);
    std::string dr = w.dir.read("TORV-dr.dat");
    // The same for a DR record, so the sample also has a test whose first score is known and whose
    // delayed score and consistency are not.
    dr.replace(static_cast<std::size_t>(noDr) * 28, 4, std::string(4, '\x7f'));
    w.dir.write("TORV-dr.dat", dr);
}

// The names and the note start with =, + or an apostrophe, which the export marks with an extra
// apostrophe and the import has to take off again. The quotes and the comma in a first name test
// the splitting of fields, and the deleted patient must not reach the text.
std::vector<PatientBytes> samplePatients() {
    PatientBytes a;
    a.id = 0;
    a.last = "=Cell";
    a.first = "Jo, \"J\"";
    PatientBytes b;
    b.id = 1;
    b.last = "Ng";
    b.first = "'Al";
    b.category = 4;
    b.subcategory = 2;
    b.specify = "+x";
    PatientBytes c;
    c.id = 2;
    c.last = "Alone";
    c.category = -1;
    c.subcategory = -1;
    PatientBytes gone;
    gone.id = 3;
    gone.deleted = 1;
    return {a, b, c, gone};
}

TEST(Import, ExportImportExportGivesTheSameBytes) {
    ExchangeWorld from(samplePatients());
    fillSample(from);
    const std::string first = exportText(from);
    // Makes sure that the sample really contains a missing score; otherwise the comparison below
    // would prove less than it seems to.
    ASSERT_NE(first.find("\"-1.0\""), std::string::npos);

    ExchangeWorld into;
    const ImportSummary s = importText(into, first);
    EXPECT_TRUE(s.validHeader);
    EXPECT_TRUE(s.skipped.empty()) << (s.skipped.empty() ? "" : s.skipped[0].second);
    // Every line that was read must also have been stored, so nothing was dropped without a reason
    // in the summary.
    EXPECT_EQ(s.imported, s.lines);
    EXPECT_EQ(into.doc->patients().size(), 3u);  // the deleted one is not in the export
    // Equal bytes mean that counts, dates, texts and missing scores all came back. 70.0 of 20
    // answers, for example, is stored as 14 and printed as 70.0 again.
    EXPECT_EQ(exportText(into), first);
    // An imported test has mode 1, whichever mode it had before; the picture tests built by hand
    // in this file use 2.
    for (const TestRecord& t : into.doc->patients()[0].tests) EXPECT_EQ(t.mode, 1);
}

TEST(Import, PythonsCsvModuleReadsTheSameFields) {
    // The test is skipped, not failed, where Python is not installed.
    if (std::system("python3 -c 'import csv' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
    ExchangeWorld w(samplePatients());
    fillSample(w);
    const std::string text = exportText(w);
    const std::string script = w.dir.file("read.py");
    // The script reads the text as Windows-1252, with line ends left alone, and joins the fields
    // with the control character 0x1F. That character does not occur in the sample, so a comma
    // inside a field cannot be mistaken for a border between fields.
    w.dir.write("read.py",
                "import csv,sys\n"
                "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                "  for row in csv.reader(f):\n"
                "    sys.stdout.buffer.write(('\\x1f'.join(row) + '\\n').encode('cp1252'))\n");
    FILE* p = popen(("python3 " + script + " " + w.dir.file("out.csv")).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string python;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) python.append(buffer, n);
    ASSERT_EQ(pclose(p), 0);

    std::string ours;
    std::size_t at = 0;
    // Each line is cut at its CR LF before it is split, which suits this sample because no field
    // holds a line break. The loop relies on the export ending with CR LF, so that `at` lands
    // exactly on the size of the text.
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        std::vector<std::string> fields;
        ASSERT_TRUE(splitCsvLine(text.substr(at, end - at), fields));
        for (std::size_t i = 0; i < fields.size(); ++i) ours += (i ? "\x1f" : "") + fields[i];
        ours += "\n";
        at = end + 2;
    }
    EXPECT_EQ(python, ours);
}

TEST(Import, LinesThatCannotBeStoredAreSkippedWithTheirReasons) {
    struct Case {
        std::string line;
        std::string reason;  // a part of the reason given
    };
    const std::string p = kPatient;
    // Reasons come from the arithmetic too. 52.5 percent of 20 answers would be 10.5, which is no
    // count. If IR and DR are both 100, all answers agree, so a consistency of 90 fits no pattern.
    // A variations score of 50 with three items would be 1.5. The value -1.0 means unknown and is
    // accepted only where the fields beside it agree.
    const std::vector<Case> cases = {
        {"\"Smith\",\"Anne\"", "fields"},
        {"\"\",\"Anne\",\"Female\",\"?\",\"?\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "last name"},
        {"\"Smith\",\"\",\"Female\",\"?\",\"?\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "first name"},
        {"\"" + std::string(100, 'x') + "\",\"Anne\",\"Female\",\"?\",\"?\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "99"},
        {"\"Smith\",\"Anne\",\"Woman\",\"?\",\"?\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "gender"},
        {"\"Smith\",\"Anne\",\"Male\",\"?\",\"Lots\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "education"},
        {"\"Smith\",\"Anne\",\"Male\",\"?\",\"?\",\"Flu\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "diagnosis"},
        {"\"Smith\",\"Anne\",\"Male\",\"?\",\"?\",\"Neurological disease\",\"Gout\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "subcategory"},
        {"\"Smith\",\"Anne\",\"Male\",\"Aug 40, 1954\",\"?\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "date of birth"},
        {p + ",\"2020-06-18\",\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"", "date/time"},
        {p + ",\"\",\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"", "date/time is empty"},
        {testLine("\"Klingon\",\"50.0\",\"\",\"\",\"\",\"\",\"\""), "no test version"},
        {testLine("\"English\",\"fifty\",\"\",\"\",\"\",\"\",\"\""), "not a number"},
        {testLine("\"English\",\"100.5\",\"\",\"\",\"\",\"\",\"\""), "between 0 and 100"},
        {testLine("\"English\",\"-5.0\",\"\",\"\",\"\",\"\",\"\""), "between 0 and 100"},
        {testLine("\"English\",\"\",\"50.0\",\"50.0\",\"\",\"\",\"\""), "follows an empty"},
        {testLine("\"English\",\"50.0\",\"50.0\",\"\",\"\",\"\",\"\""), "needs a CNS"},
        {testLine("\"English\",\"50.0\",\"\",\"50.0\",\"\",\"\",\"\""), "needs a DR"},
        {testLine("\"English\",\"50.0\",\"50.0\",\"100.0\",\"50.0\",\"50.0\",\"Maybe\""), "effort"},
        {testLine("\"English\",\"50.0\",\"52.5\",\"100.0\",\"\",\"\",\"\""), "count"},
        {testLine("\"English\",\"100.0\",\"100.0\",\"90.0\",\"\",\"\",\"\""), "no pattern"},
        {testLine("\"English\",\"50.0\",\"-1.0\",\"50.0\",\"\",\"\",\"\""), "-1.0"},
        {testLine("\"English\",\"50.0\",\"50.0\",\"-1.0\",\"\",\"\",\"\""), "-1.0"},
        {testLine("\"English\",\"-1.0\",\"50.0\",\"50.0\",\"\",\"\",\"\""), "IR score"},
        {testLine("\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"") + ",\"x\"", "past the effort"},
        {"\"Smith\",\"An\"ne\",\"Female\"", "quotes"},
        {pictureLine("\"50.0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", "\"fast\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""), "response time"},
        {pictureLine("\"50.0\",\"50.0\",\"50.0\",\"\",\"\",\"\",\"\",\"\""), "needs its consistency"},
        {pictureLine("\"50.0\",\"\",\"\",\"50.0\",\"\",\"\",\"\",\"\""), "need a VDR score"},
        {pictureLine("\"50.0\",\"\",\"\",\"\",\"\",\"50.0\",\"\",\"\""), "follows an empty"},
        {pictureLine("\"50.0\",\"-1.0\",\"50.0\",\"-1.0\",\"-1.0\",\"\",\"\",\"\""), "-1.0"},
        {pictureLine("\"50.0\",\"50.0\",\"100.0\",\"-1.0\",\"0.0\",\"\",\"\",\"\""), "-1.0"},
        {pictureLine("\"50.0\",\"50.0\",\"-1.0\",\"50.0\",\"0.0\",\"\",\"\",\"\""), "-1.0"},
        {pictureLine("\"100.0\",\"100.0\",\"83.3\",\"50.0\",\"0.0\",\"\",\"\",\"\""), "no pattern"},
        {pictureLine("\"50.0\",\"50.0\",\"100.0\",\"50.0\",\"50.0\",\"\",\"\",\"\""), "count"},
        {pictureLine("\"50.0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"") + ",\"x\"", "past the response times"},
    };
    ExchangeWorld w;
    addPictureVersion(w);
    std::string file = kHeader + "\r\n";
    for (const Case& c : cases) file += c.line + "\r\n";
    // The empty line is neither imported nor reported and does not count in the total. The last
    // line has no line end and must still be read; it is the one good line.
    file += "\r\n" + testLine("\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"");  // after an empty line
    const std::string testsBefore = w.dir.read("TORV-tst.dat");
    const ImportSummary s = importText(w, file);
    // The reasons are gathered in the summary, so a file with many bad lines does not put up a box
    // for each.
    EXPECT_TRUE(w.ui.messages.empty());  // no box per line
    ASSERT_EQ(s.skipped.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(s.skipped[i].first, static_cast<int>(i) + 2);
        EXPECT_NE(s.skipped[i].second.find(cases[i].reason), std::string::npos)
            << "line " << i + 2 << ": " << s.skipped[i].second;
    }
    EXPECT_EQ(s.imported, 1);
    EXPECT_EQ(s.lines, static_cast<int>(cases.size()) + 1);
    ASSERT_EQ(w.doc->patients().size(), 1u);  // only the last line's patient
    ASSERT_EQ(w.doc->patients()[0].tests.size(), 1u);
    // The first good test still gets number 0, which shows that a refused line is turned down
    // before a test number is taken.
    EXPECT_EQ(w.doc->patients()[0].tests[0].testId, 0);  // no number drawn before it

    bool warning = false;
    const std::string text = summaryText(s, warning);
    EXPECT_TRUE(warning);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "1 of " + std::to_string(cases.size() + 1) + " lines were imported. These lines were not imported:");
    EXPECT_NE(text.find("\nLine 2: it has 2 fields where the header has 16."), std::string::npos);
    EXPECT_NE(text.find("\nand " + std::to_string(cases.size() - 20) + " more."), std::string::npos);
    EXPECT_EQ(text.find("Line 22:"), std::string::npos);
}

TEST(Import, SectionsFollowTheFieldsGivenAndASecondImportAddsTheTestsAgain) {
    ExchangeWorld w;
    // Here the header ends with a bare line feed, which has to be accepted like CR LF.
    const std::string file = kHeader + "\n" +
                             testLine("\"English\",\"70.0\",\"60.0\",\"80.0\",\"50.0\",\"45.0\",\"Yes\"") + "\n" +
                             testLine("\"English\",\"70.0\",\"\",\"\",\"\",\"\",\"\"");  // no final line feed
    ImportSummary s = importText(w, file);
    EXPECT_EQ(s.imported, 2);
    // Patients are matched, tests are not: importing the same file twice gives one patient with
    // four tests, the second pair numbered 2 and 3.
    s = importText(w, file);
    EXPECT_EQ(s.imported, 2);
    ASSERT_EQ(w.doc->patients().size(), 1u);  // both lines match the one patient
    const auto& tests = w.doc->patients()[0].tests;
    ASSERT_EQ(tests.size(), 4u);
    // The number of sections follows from the fields that are filled. Five scores and an effort
    // answer give 5, a lone IR score gives 1.
    EXPECT_EQ(tests[0].sectionsCompleted, 5);
    EXPECT_EQ(tests[1].sectionsCompleted, 1);
    EXPECT_EQ(tests[2].testId, 2);
    const SectionContext ctx = w.context();
    // The sections are read back from the data files by test number 0. The scores show which
    // counts were stored: 70 percent of 20 answers is 14, 50 percent of 10 pairs is 5 and 45
    // percent of 20 is 9.
    EXPECT_DOUBLE_EQ(ImmediateRecognitionSection(ctx, 0, kLong).score(), 70);
    DelayedRecognitionSection dr(ctx, 0, kLong);
    EXPECT_DOUBLE_EQ(dr.score(), 60);
    EXPECT_DOUBLE_EQ(dr.consistency(), 80);
    EXPECT_DOUBLE_EQ(PairedAssociatesSection(ctx, 0, kLong).score(), 50);
    EXPECT_DOUBLE_EQ(FreeRecallSection(ctx, 0, kLong).score(), 45);
    EXPECT_EQ(EffortQuestionSection(ctx, 0, kLong).score(), 1);
    const auto parts = tests[0].administered.parts();
    EXPECT_EQ(parts->hour, 14);
    EXPECT_EQ(parts->second, 9);
}

TEST(Import, QwlColumnsSetTheTypeAndItsMark) {
    struct Case {
        std::string type, score;
        int qwlType;
    };
    // The low value is the type: 0 for Oral, 1 for Computer, 2 for none. The mark is added to it,
    // 8 for a pass and 16 otherwise, so an oral test with an empty score gets 16. With type 2 a
    // given score is ignored and no mark is added.
    const std::vector<Case> cases = {
        {"Oral", "Pass", 0 | 8}, {"Computer", "Fail", 1 | 16}, {"Oral", "", 0 | 16},
        {"No", "Pass", 2},       {"", "", 2},
    };
    ExchangeWorld w;
    std::string file = kQwlHeader + "\r\n";
    // Each line has its own last name, P0 to P4, so that each makes a new patient and the index in
    // the list matches the case.
    for (std::size_t i = 0; i < cases.size(); ++i)
        file += "\"P" + std::to_string(i) + "\",\"Anne\",\"Female\",\"?\",\"?\",\"" + cases[i].type +
                "\",\"" + cases[i].score +
                "\",\"\",\"\",\"\",\"6/18/2020 2:05:09 PM\",\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"\r\n";
    const ImportSummary s = importText(w, file);
    EXPECT_EQ(s.imported, static_cast<int>(cases.size()));
    ASSERT_EQ(w.doc->patients().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PatientRecord& p = w.doc->patients()[i];
        EXPECT_EQ(p.qwlType, cases[i].qwlType) << i;
        // The text carries a pass or a fail but no figure, so the numeric score stays at -1.
        EXPECT_EQ(p.qwlScores[0], -1) << i;
        // The last activity is the moment of the import, taken from the clock, and not the date of
        // the test.
        EXPECT_DOUBLE_EQ(p.lastActivity.value(), w.clock.value) << i;
        EXPECT_EQ(p.tests.size(), 1u) << i;
    }
}

TEST(Import, AnUnknownFirstLineImportsNothing) {
    ExchangeWorld w;
    // The second line alone would be importable. The header with two of the 16 columns is enough
    // to refuse the file, and no patient is made.
    w.dir.write("in.bak", "\"Last Name\",\"First Name\"\r\n" + testLine("\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"") + "\r\n");
    EXPECT_EQ(importFile(*w.doc, *w.catalog, w.dir.file("in.bak")), ImportOutcome::Refused);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, kNotABackupText);
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Error);
    EXPECT_TRUE(w.doc->patients().empty());
}

TEST(Import, TheSummaryBoxOfAFullImport) {
    ExchangeWorld w;
    w.dir.write("in.bak", kHeader + "\r\n" + testLine("\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"") + "\r\n");
    // Goes through importFile, the entry that also shows the summary as a box. A file without
    // skipped lines gets the information icon and one short sentence.
    EXPECT_EQ(importFile(*w.doc, *w.catalog, w.dir.file("in.bak")), ImportOutcome::Imported);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "1 lines were imported.");
    EXPECT_EQ(w.ui.messages[0].caption, "TORV");
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Information);
}

TEST(Import, APatientFileThatCannotBeWrittenStopsTheImportBeforeItsTest) {
    ExchangeWorld w;
    const std::string file = kHeader + "\r\n" + testLine("\"English\",\"50.0\",\"\",\"\",\"\",\"\",\"\"") +
                             "\r\n" + testLine("\"English\",\"60.0\",\"\",\"\",\"\",\"\",\"\"") + "\r\n";
    w.dir.write("in.bak", file);
    // The patient file is replaced by a folder: it can no longer be opened.
    std::filesystem::remove(w.dir.file("TORV-pat.dat"));
    // A folder in its place makes every attempt to open the patient file fail, so the import meets
    // the error at the first line that needs a new patient.
    std::filesystem::create_directory(w.dir.file("TORV-pat.dat"));
    w.ui.answers = {Answer::Cancel};  // the file error question
    const ImportSummary s = importExportText(*w.doc, *w.catalog, w.dir.file("in.bak"));
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].buttons, Buttons::RetryCancel);
    EXPECT_EQ(s.stoppedAt, 2);
    EXPECT_EQ(s.imported, 0);
    // A test is stored only after its patient. Four bytes or fewer leave no room for a test
    // record, so nothing was written for a patient that failed.
    EXPECT_EQ(w.dir.read("TORV-tst.dat").size() <= 4, true);  // no test of a patient who does not exist
    bool warning = false;
    EXPECT_NE(summaryText(s, warning).find("stopped at line 2"), std::string::npos);
}

}  // namespace
}  // namespace torv

namespace torv {
namespace {

// Picture tests with times of every kind (a mean that is not a tenth, one at
// 0.1 s, none), the immediate record missing beside a delayed one, and a test
// without records: export, import and export again give the same bytes.
TEST(Import, PictureVersionsWithTimesGiveTheSameBytesAfterARoundTrip) {
    PatientBytes a;
    ExchangeWorld from({a});
    addPictureVersion(from);
    const SectionContext ctx = from.context();
    const std::int32_t full = addPictureTest(from, 44000.25, 5);
    // The export adds 0.05 s to a mean and prints one decimal: 1.234 becomes 1.284 and is shown as
    // 1.3, and 2.42 is shown as 2.5. The first mean belongs to right answers, the second to wrong
    // ones.
    ASSERT_TRUE(VisualImmediateRecognitionSection::fromScore(ctx, 4, 1.234, 2.42, kPictures, full)
                    ->loaded());
    // Six means in three pairs. 2.049 is printed as 2.1 and 0.77 as 0.8. A mean of 0 reads "Not
    // recorded", while 0.05 just reaches 0.1 and is still printed as a time.
    const auto fullDr = VisualDelayedRecognitionSection::fromScore(
        ctx, 5, 5, 4, 4, 2, DelayedMeans{{1.12, 0.77, 2.049, 0, 3.31, 0.05}}, kPictures, full);
    ASSERT_TRUE(fullDr && fullDr->loaded());
    ASSERT_TRUE(VisualPairedAssociatesSection::fromScore(ctx, 2, kPictures, full)->loaded());
    ASSERT_TRUE(VisualFreeRecallSection::fromScore(ctx, 3, kPictures, full)->loaded());
    ASSERT_TRUE(EffortQuestionSection::fromAnswerText(ctx, "Yes", kPictures, full)->loaded());
    const std::int32_t immediate = addPictureTest(from, 44001.5, 1);
    ASSERT_TRUE(
        VisualImmediateRecognitionSection::fromScore(ctx, 6, 0.96, 0, kPictures, immediate)->loaded());
    // Only the delayed record: it stands from the front, its consistency unknown.
    const std::int32_t delayed = addPictureTest(from, 44002.5, 2);
    // The agreements given here cannot be shown, because there is no immediate record to compare
    // with: the line has -1.0 for IR and for consistency. The 2 right answers of 6 still give
    // 33.3, and the first delayed mean of 4.44 s gives 4.5.
    const auto delayedDr = VisualDelayedRecognitionSection::fromScore(
        ctx, 2, 6, 2, 1, 3, DelayedMeans{{4.44, 1.0, 0.5, 0.6, 0.7, 0}}, kPictures, delayed);
    ASSERT_TRUE(delayedDr && delayedDr->loaded());
    // Two sections are claimed and nothing is stored for them, so five score fields read -1.0 and
    // all eight times "Not recorded". The fields of later sections stay empty.
    addPictureTest(from, 44003.5, 2);  // no records at all
    ASSERT_GE(from.oral(0, kShort, 44004.5, 1, 9), 0);  // a verbal line beside them

    const std::string first = exportText(from);
    const std::string nr = "\"Not recorded\"";
    EXPECT_NE(first.find("\"English Visual\",\"66.7\",\"83.3\",\"83.3\",\"66.7\",\"66.7\",\"66.7\","
                         "\"50.0\",\"Yes\",\"1.3\",\"2.5\",\"1.2\",\"0.8\",\"2.1\"," + nr + ",\"3.4\",\"0.1\"\r\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\"English Visual\",\"-1.0\",\"33.3\",\"-1.0\",\"16.7\",\"100.0\",\"\",\"\",\"\"," +
                         nr + "," + nr + ",\"4.5\""),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\"English Visual\",\"-1.0\",\"-1.0\",\"-1.0\",\"-1.0\",\"-1.0\",\"\",\"\",\"\"," + nr +
                         "," + nr + "," + nr + "," + nr + "," + nr + "," + nr + "," + nr + "," + nr + "\r\n"),
              std::string::npos)
        << first;

    ExchangeWorld into;
    // The target needs the picture version too; without it the import would find no test version
    // for these lines.
    addPictureVersion(into);
    const ImportSummary s = importText(into, first);
    EXPECT_TRUE(s.skipped.empty()) << (s.skipped.empty() ? "" : s.skipped[0].second);
    // Four picture tests and one verbal test, including the one without any records.
    EXPECT_EQ(s.imported, 5);
    EXPECT_EQ(exportText(into), first);
}

// What a picture line stores: the counts from the front, each time as the
// mean less the 0.05 s the export added, each delayed region with its pair.
TEST(Import, APictureLineStoresItsCountsAndTimes) {
    ExchangeWorld w;
    addPictureVersion(w);
    // With three items the scores mean 3 of 6, 4 of 6 with 5 agreements, 2 of 6 archetypes, 3 of 3
    // variations, 1 of 3 pairs and 1 of 6 recalled. The times mix every form of a missing value:
    // "NR", "Not recorded", an empty field and 0.08, which is below 0.1.
    const ImportSummary s = importText(
        w, kHeader + "\r\n" +
               pictureLine("\"50.0\",\"66.7\",\"83.3\",\"33.3\",\"100.0\",\"33.3\",\"16.7\",\"No\"",
                           "\"1.3\",\"NR\",\"2.0\",\"0.08\",\"0.1\",\"Not recorded\",\"7.5\",\"\"") +
               "\r\n");
    ASSERT_TRUE(s.skipped.empty()) << s.skipped[0].second;
    ASSERT_EQ(w.doc->patients().size(), 1u);
    ASSERT_EQ(w.doc->patients()[0].tests.size(), 1u);
    EXPECT_EQ(w.doc->patients()[0].tests[0].sectionsCompleted, 5);
    const SectionContext ctx = w.context();
    VisualImmediateRecognitionSection vir(ctx, 0, kPictures);
    ASSERT_TRUE(vir.load());
    // The value 0 is a right answer and 1 a wrong one; three right answers fill the first three
    // places.
    EXPECT_EQ(vir.responses(), (std::vector<unsigned char>{0, 0, 0, 1, 1, 1}));
    // 1.3 s less 0.05 s is 1250 ms, given to each right answer. The wrong answers have "NR" and so
    // keep 0.
    EXPECT_EQ(vir.times(), (std::vector<std::int32_t>{1250, 1250, 1250, 0, 0, 0}));
    VisualDelayedRecognitionSection vdr(ctx, 0, kPictures);
    ASSERT_TRUE(vdr.load());
    // The exact fraction is expected, not 66.7, since the score is worked out from the stored
    // count of 4.
    EXPECT_DOUBLE_EQ(vdr.score(), 400.0 / 6);
    EXPECT_DOUBLE_EQ(vdr.consistency(), 500.0 / 6);
    EXPECT_DOUBLE_EQ(vdr.archetypes(), 200.0 / 6);
    EXPECT_DOUBLE_EQ(vdr.variations(), 100);
    // [0, 6) right 1950 ms and wrong 0 (0.08 s is no time); [6, 12) two
    // right at 50 ms, four wrong without; [12, 15) all right at 7450 ms.
    std::vector<std::int32_t> expected;
    // Which of the first six answers are right depends on the pattern chosen to reach 5
    // agreements, so the expected times follow the stored responses instead of fixed places.
    for (unsigned char r : std::vector<unsigned char>(vdr.responses().begin(), vdr.responses().begin() + 6))
        expected.push_back(r == 0 ? 1950 : 0);
    // Right answers fill this region from its start, so places 6 and 7 have the time: 0.1 s less
    // 0.05 s is 50 ms.
    for (int p = 6; p < 12; ++p) expected.push_back(p < 8 ? 50 : 0);
    for (int p = 12; p < 15; ++p) expected.push_back(7450);
    EXPECT_EQ(vdr.times(), expected);
    EXPECT_DOUBLE_EQ(VisualPairedAssociatesSection(ctx, 0, kPictures).score(), 100.0 / 3);
    EXPECT_DOUBLE_EQ(VisualFreeRecallSection(ctx, 0, kPictures).score(), 100.0 / 6);
    EffortQuestionSection effort(ctx, 0, kPictures);
    ASSERT_TRUE(effort.load());
    // The answers are stored as 1 for "Yes" and 2 for "No".
    EXPECT_EQ(effort.answer(), 2);  // "No"
}

}  // namespace
}  // namespace torv
