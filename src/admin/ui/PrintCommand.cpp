// print physician, comparative, per-question and chart: one report or a chart
// of one test, drawn exactly as the program draws them, to PDF, images or a
// JSON dump of the drawing calls.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "admin/Commands.h"
#include "admin/ConsolePorts.h"
#include "administration/Administration.h"
#include "administration/TestRecordContent.h"
#include "administration/VersionCatalog.h"
#include "groups/ChartBuilderModel.h"
#include "groups/GroupSet.h"
#include "groups/ui/ChartImage.h"
#include "platform/DataFiles.h"
#include "platform/Numbers.h"
#include "platform/SettingsNames.h"
#include "printing/PageFrame.h"
#include "printing/RecordingCanvas.h"
#include "printing/ui/QtCanvas.h"
#include "printing/ui/ReportPrinting.h"
#include "records/REDURAri.h"
#include "reports/ComparativeReport.h"
#include "reports/PerQuestionReport.h"
#include "reports/PhysicianReport.h"
#include "reports/ReportDialogModels.h"

namespace torv::admin {

namespace {

// Session::open installs this before Qt starts. Warnings and critical messages are dropped as
// well; only a fatal message is shown, and it ends the process.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Toolkit chatter (missing runtime folder, platform notes) is not the tool's output.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// The chart has no value here, because printReport passes it on to printChart before any option is
// read.
enum class Kind { Physician, Comparative, PerQuestion };

// What the command line of a report asks for. The cut-offs stay text because they are parsed only
// once the test is loaded and only if its scores call for them. The output lists let one run write
// several files of each sort.
struct Options {
    Kind kind = Kind::Physician;
    std::string testId;
    std::string pa = "8";
    std::string fr = "10";
    std::string groups = "all";
    std::vector<std::string> pdf, png, dump;
    int dpiX = 150, dpiY = 150;
    int offsetX = 0, offsetY = 0;
};

// Reads "X,Y", or with `single` also one number for both: "300" gives 300 and 300, "300,150" gives
// 300 and 150. Both numbers must lie between 0 and 100000, which is checked before they are
// narrowed to int. On failure a and b keep their old values.
bool parsePair(const std::string& text, int& a, int& b, bool single) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        if (!single) return false;
        const auto v = parseInteger(text);
        if (!v || *v < 0 || *v > 100000) return false;
        a = b = static_cast<int>(*v);
        return true;
    }
    const auto x = parseInteger(std::string_view(text).substr(0, comma));
    const auto y = parseInteger(std::string_view(text).substr(comma + 1));
    if (!x || !y || *x < 0 || *y < 0 || *x > 100000 || *y > 100000) return false;
    a = static_cast<int>(*x);
    b = static_cast<int>(*y);
    return true;
}

// For a command line that is wrong in itself: shows the usage and returns kExitTrouble. A
// well-formed request that cannot be met goes through refuse and its other status.
int usageFault(const std::string& what) {
    std::fprintf(stderr,
                 "torv-admin print: %s\nUsage: torv-admin print physician --test TESTID [--pa N] [--fr N] OUTPUT...\n"
                 "       torv-admin print comparative --test TESTID [--groups all|none|standard|I,J,...] OUTPUT...\n"
                 "       torv-admin print per-question --test TESTID OUTPUT...\n"
                 "OUTPUT: --pdf FILE | --png FILE | --dump-primitives FILE; also [--dpi X[,Y]] [--offset X,Y]\n",
                 what.c_str());
    return kExitTrouble;
}

int refuse(const std::string& text1252) {
    report("torv-admin print: " + text1252);
    return kExitRefused;
}


// "report.png" for a single page, "report-2.png" for page 2 of several.
std::string pageFile(const std::string& file, int page, int pages) {
    // With one page the name is used exactly as given, with or without an extension.
    if (pages <= 1) return file;
    const std::size_t slash = file.find_last_of('/');
    std::size_t dot = file.find_last_of('.');
    // The dot marks an extension only when it stands in the last path component and is not its
    // first character. "out.d/report" becomes "out.d/report-2" for page 2, and "out/.png" becomes
    // "out/.png-2". Without any slash, slash + 1 wraps round to 0, so a leading dot is caught
    // there too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) dot = file.size();
    return file.substr(0, dot) + "-" + std::to_string(page) + file.substr(dot);
}

// Every page of the job in every output asked for.
int writeOutputs(PrintJob& job, const Options& o) {
    // Outputs are written in the order PDF, PNG, dump. The first failure ends the run, and files
    // finished before it stay. The PDF writer is not given the resolution or the offset; these
    // reach only the images and the dump.
    for (const std::string& file : o.pdf)
        if (!torv::ui::writeJobPdf(job, QString::fromLocal8Bit(file.c_str()))) return refuse("cannot write " + file);
    const PrintInfo info = torv::ui::letterPrintInfo(o.dpiX, o.dpiY, o.offsetX, o.offsetY);
    // The job sets its page range on a copy, so `info` goes unchanged to the drawing calls below.
    PrintInfo range = info;
    job.OnPreparePrinting(range, nullptr);
    for (const std::string& file : o.png)
        for (int page = range.minPage; page <= range.maxPage; ++page) {
            // The name carries the page's own number, and the size of the range decides whether a
            // number is added at all.
            const std::string name = pageFile(file, page, range.maxPage - range.minPage + 1);
            if (!torv::ui::renderJobImage(job, info, nullptr, page).save(QString::fromLocal8Bit(name.c_str()), "PNG"))
                return refuse("cannot write " + name);
        }
    for (const std::string& file : o.dump) {
        const std::string json = torv::ui::recordJob(job, info);
        std::vector<unsigned char> bytes(json.begin(), json.end());
        if (!writeFileAtomic(file, bytes)) return refuse("cannot write " + file);
    }
    return kExitOk;
}

// The --groups choice applied to the report selection of `set`; a refusal's
// exit status, or nothing when it was applied.
std::optional<int> chooseGroups(GroupSet* set, const std::string& groups, const std::string& folder, Ui& ui) {
    // A test without a group set counts as having no groups: "none" and "standard" then pass
    // without effect, and any index is refused.
    const int count = set ? set->GroupCount() : 0;
    if (groups == "all") return std::nullopt;  // the selection as loaded: every group
    if (groups == "none") {
        for (int i = 0; i < count; ++i) set->SetSelected(i, false);
        return std::nullopt;
    }
    if (groups == "standard") {
        if (set && !set->LoadStandardSet(folder, set->StandardSetName(SelectionMode::Report), ui)) return kExitRefused;
        return std::nullopt;
    }
    // All indices are parsed and checked before the selection is touched, so a refused list leaves
    // it as it was.
    std::vector<int> chosen;
    std::size_t from = 0;
    while (from <= groups.size()) {
        // Without a further comma find returns npos, and min turns that into the end of the text.
        // For "0,2" the pieces are "0" from position 0 and "2" from position 2; then `from` is 4,
        // past the length 3, and the loop ends. Because the loop runs up to and including the
        // length, a trailing comma yields one more, empty piece.
        const std::size_t comma = std::min(groups.find(',', from), groups.size());
        const auto index = parseInteger(std::string_view(groups).substr(from, comma - from));
        if (!index) return usageFault("--groups takes all, none, standard or group indices I,J,...");
        if (*index < 0 || *index >= count)
            return refuse("group " + std::to_string(*index) + " is not in the test's group file (" +
                          std::to_string(count) + " groups).");
        chosen.push_back(static_cast<int>(*index));
        from = comma + 1;
    }
    // Clearing every group first makes the list the whole selection instead of an addition to what
    // was loaded.
    for (int i = 0; i < count; ++i) set->SetSelected(i, false);
    for (int i : chosen) set->SetSelected(i, true);
    return std::nullopt;
}

// The tool's ports, Qt offscreen, the document and the test a print command
// asked for.
struct Session {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // document goes before the catalogue and the ports it was given pointers to, and the Qt
    // application outlives the three objects declared after it.
    std::string folder = dataFolder();
    ConsoleUi console;
    MemorySettings settings;
    LocalClock clock;
    EnglishLocale locale;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<VersionCatalog> catalog;
    std::unique_ptr<GroupSets> groupSets;
    std::unique_ptr<REDURAri> document;
    // Points into the document's patients and is valid only as long as the document; `test` below
    // is a copy.
    PatientRecord* patient = nullptr;
    int index = -1;
    TestRecord test;

    // -1 when the test is found and valid, else the exit status (its line written).
    int open(const std::string& idText, long long testId) {
        // Checked before the document is opened, since opening it creates a database where there
        // is none.
        bool known = false;
        for (const char* name : {"Password.dat", "TORV-pat.dat", "Patients.dat"})
            known = known || fileExists(joinPath(folder, name));
        if (!known) {
            std::fprintf(stderr, "torv-admin: %s is not a TORV data folder; run torv-admin in the data folder.\n",
                         folder.c_str());
            return kExitTrouble;
        }
        // A platform chosen by the caller is kept. The variable must be set before the application
        // object is built, because Qt reads it during construction.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(quietMessages);
        // QGuiApplication keeps a reference to argc and the argv pointers for as long as it lives,
        // so they are static and not locals of this call.
        static int argc = 1;
        static char name[] = "torv-admin";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        // On Unix, Qt's application object takes over the user's locale when it is built. Setting
        // the numeric part back afterwards keeps the decimal point in numbers formatted or parsed
        // by the C library.
        std::setlocale(LC_NUMERIC, "C");
        catalog = std::make_unique<VersionCatalog>(folder, &settings);
        groupSets = std::make_unique<GroupSets>(*catalog);
        document = std::make_unique<REDURAri>(Env{folder, &console, &settings, &clock, &locale}, catalog.get());
        if (document->fatal()) return kExitRefused;
        // The first test with the number wins. The inner condition stops as soon as `patient` is
        // set, and the break then leaves the outer loop.
        for (PatientRecord& p : document->patients()) {
            for (int i = 0; i < p.TestCount() && !patient; ++i) {
                const TestRecord* t = p.GetTest(i);
                if (t && t->testId == testId) {
                    patient = &p;
                    index = i;
                }
            }
            if (patient) break;
        }
        if (!patient) {
            // The patients' lists hold only tests of versions installed here; a
            // stored test of another version is there but not valid.
            const auto bytes = readWholeFile(joinPath(folder, "TORV-tst.dat"));
            // The file starts with 4 bytes, followed by records of fixed size placed by test
            // number: test 3 begins at 4 + 3 * kSize. The offset is used only after the next line
            // has found the number in range and the file long enough to hold the whole record.
            const std::size_t at = 4 + static_cast<std::size_t>(testId) * TestRecord::kSize;
            if (testId >= 0 && testId <= 0x7fffffff && bytes && bytes->size() >= at + TestRecord::kSize) {
                const TestRecord stored = TestRecord::decode(bytes->data() + at, static_cast<std::int32_t>(testId));
                // A version id of 0 is not taken as a stored test, so such a record falls through
                // to the message that no test has the number.
                if (stored.versionId != 0 && !catalog->resolves(stored.versionId))
                    return refuse("test " + idText + " is not valid (its version is not installed here).");
            }
            return refuse("no test has the number " + idText + ".");
        }
        if (patient->deleted != 0) return refuse("test " + idText + " belongs to a deleted patient.");
        test = *patient->GetTest(index);
        if (!test.valid) return refuse("test " + idText + " is not valid (its version has no content here).");
        // Both callers take any value from 0 up as an exit status and stop, so success needs a
        // negative one.
        return -1;
    }
};

}  // namespace

int printChart(const Arguments& args);

// Checks the whole command line first and opens the session only then, so a mistyped option costs
// no reading of the data. After that the three kinds part: each gathers its input, wraps it in a
// print job and hands that to writeOutputs, whose status is the result.
int printReport(const Arguments& args) {
    if (!args.empty() && args[0] == "chart") return printChart(args);
    Options o;
    if (!args.empty() && args[0] == "physician") o.kind = Kind::Physician;
    else if (!args.empty() && args[0] == "comparative") o.kind = Kind::Comparative;
    else if (!args.empty() && args[0] == "per-question") o.kind = Kind::PerQuestion;
    else return usageFault("the reports are \"physician\", \"comparative\", \"per-question\" and \"chart\"");
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option here takes a value, so this test comes before the name is looked at; an
        // unknown word at the very end is therefore told that it needs a value.
        if (i + 1 >= args.size()) return usageFault("\"" + a + "\" needs a value");
        const std::string& v = args[++i];
        // Options that belong to another kind of report fail the test of `kind` and end as
        // unknown. A repeated --test replaces the earlier value, while repeated outputs add up.
        if (a == "--test") o.testId = v;
        else if (a == "--pa" && o.kind == Kind::Physician) o.pa = v;
        else if (a == "--fr" && o.kind == Kind::Physician) o.fr = v;
        else if (a == "--groups" && o.kind == Kind::Comparative) o.groups = v;
        else if (a == "--pdf") o.pdf.push_back(v);
        else if (a == "--png") o.png.push_back(v);
        else if (a == "--dump-primitives") o.dump.push_back(v);
        else if (a == "--dpi") {
            if (!parsePair(v, o.dpiX, o.dpiY, true) || o.dpiX < 10 || o.dpiY < 10 || o.dpiX > 2400 || o.dpiY > 2400)
                return usageFault("--dpi takes X or X,Y between 10 and 2400");
        } else if (a == "--offset") {
            if (!parsePair(v, o.offsetX, o.offsetY, false)) return usageFault("--offset takes X,Y");
        } else {
            return usageFault("unknown option \"" + a + "\"");
        }
    }
    const auto testId = parseInteger(o.testId);
    if (o.testId.empty() || !testId) return usageFault("--test TESTID is required");
    if (o.pdf.empty() && o.png.empty() && o.dump.empty()) return usageFault("no output: give --pdf, --png or --dump-primitives");
    // Only the images have this limit; PDF and dump accept different resolutions across and down.
    if (!o.png.empty() && o.dpiX != o.dpiY) return usageFault("--png takes one resolution");
    // The offset is taken off on both sides of a letter page of 8.5 by 11 inches. At 150 dpi the
    // page is 1275 dots wide, so an offset of 637 passes with 1274 and 638 is refused with 1276;
    // down the page 824 passes and 825, exactly half of 1650, is refused.
    if (2 * o.offsetX >= o.dpiX * 17 / 2 || 2 * o.offsetY >= o.dpiY * 11)
        return usageFault("--offset leaves no printable area");

    Session session;
    if (const int status = session.open(o.testId, *testId); status >= 0) return status;
    VersionCatalog& catalog = *session.catalog;
    GroupSets& groupSets = *session.groupSets;
    REDURAri& document = *session.document;
    EnglishLocale& locale = session.locale;
    PatientRecord* patient = session.patient;
    const int index = session.index;
    const TestRecord test = session.test;
    const SectionContext context{document.env(), &catalog};
    const HeaderTexts header = headerTexts(*patient, test, catalog, locale);

    if (o.kind == Kind::Comparative) {
        GroupSet* set = groupSets.GroupSetForVersion(test.versionId);
        // The mode comes before chooseGroups, which works on the selection for reports.
        if (set) set->SetMode(SelectionMode::Report);
        if (const auto refused = chooseGroups(set, o.groups, session.folder, session.console)) return *refused;
        const ComparativeInput input =
            comparativeInput(header, scores(test, context), IsVisual(test, catalog), patient->qwlScores,
                             patient->HasQwlScores(), EffortAnswer(test, context), set);
        // The job asks for its input through a callback that refers to a local variable. This
        // holds because writeOutputs finishes with the job before the function returns.
        ComparativePrintJob job([&] { return std::optional<ComparativeInput>(input); });
        return writeOutputs(job, o);
    }
    if (o.kind == Kind::PerQuestion) {
        // Three outcomes: 0 refuses the report, a negative value shows a notice and prints all the
        // same, a positive one prints without a word.
        const int computer = WasComputerAdministered(test, context);
        if (computer == 0) return refuse(perQuestionNotice(0));
        if (computer < 0) report("torv-admin print: " + perQuestionNotice(computer));
        PerQuestionInput input;
        input.header = header;
        input.data = readPerQuestionData(test, context);
        PerQuestionPrintJob job([&] { return std::optional<PerQuestionInput>(input); });
        return writeOutputs(job, o);
    }

    const ScoreSlots testScores = scores(test, context);
    const GroupSet* set = groupSets.GroupSetForVersion(test.versionId);
    const PhysicianEnabling enabling = physicianEnabling(test.valid, testScores, set);
    if (!enabling.print) return refuse("test " + o.testId + " has no Paired Associates score; its report is not printed.");
    PhysicianReportModel model;
    model.testIndex = index;
    // When the cut-off fields are not enabled, --pa and --fr are not even parsed, and the page
    // gets the values the model starts with.
    if (enabling.cutoffFields) {
        // The number given to the reader and the one given to its message belong together and must
        // change together, here and for the second cut-off.
        const auto pa = readCutoffField(o.pa, 10);
        if (!pa) return refuse(cutoffFieldMessage(10));
        const auto fr = readCutoffField(o.fr, 20);
        if (!fr) return refuse(cutoffFieldMessage(20));
        model.cPA = *pa;
        model.cFR = *fr;
    }
    const PhysicianPage page =
        physicianPage(header, testScores, set, ItemCount(test, catalog), model.cPA, model.cFR);
    PhysicianPrintJob job([&] { return std::optional<PhysicianPage>(page); });
    return writeOutputs(job, o);
}

namespace {

int chartUsage(const std::string& what) {
    std::fprintf(stderr,
                 "torv-admin print: %s\nUsage: torv-admin print chart --test TESTID --type bar|line|z "
                 "[--groups I,J,...|standard] [--regression] [--chart-lines 0|1] "
                 "(--pdf FILE | --bmp FILE | --png FILE | --dump-primitives FILE)... [--dpi X[,Y]] [--preview W,H]\n",
                 what.c_str());
    return kExitTrouble;
}

// The recording's JSON with the chart's own figures added at its end.
std::string withChart(std::string json, const ChartGeometry& g) {
    // Removes trailing newlines and exactly one closing brace, so that the chart can be added as a
    // last member. The recording `{"a": 1}` becomes `{"a": 1, "chart": {...}}`: of the two braces
    // appended, one closes the chart and the other replaces the one removed. Since a comma is put
    // in front, the object must already hold a member.
    while (!json.empty() && (json.back() == '\n' || json.back() == '}')) {
        const bool brace = json.back() == '}';
        json.pop_back();
        if (brace) break;
    }
    const Rect& p = g.plot;
    return json + ",\n \"chart\": {\"needed_height\": " + std::to_string(g.neededHeight) + ", \"plot\": [" +
           std::to_string(p.left) + ", " + std::to_string(p.top) + ", " + std::to_string(p.right) + ", " +
           std::to_string(p.bottom) + "], \"scale_step\": " + std::to_string(g.scaleStep) + "}}\n";
}

bool writeText(const std::string& file, const std::string& text) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    return writeFileAtomic(file, bytes);
}

}  // namespace

// Like printReport, this checks the options before it opens the session. A single
// ChartBuilderModel is then given the test, the groups, the type and the regression line, in that
// order, and every output is drawn from it.
int printChart(const Arguments& args) {
    std::string testText, typeText, groupsText;
    bool regression = false;
    // Left empty unless --chart-lines is given, so that the setting is written only on request.
    std::optional<int> chartLines;
    std::vector<std::string> pdf, bmp, png, dump;
    int dpiX = 96, dpiY = 96, previewW = 0, previewH = 0;
    bool preview = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The only option without a value, so it is handled before the test for a missing one;
        // otherwise it could not stand last.
        if (a == "--regression") {
            regression = true;
            continue;
        }
        if (i + 1 >= args.size()) return chartUsage("\"" + a + "\" needs a value");
        const std::string& v = args[++i];
        if (a == "--test") testText = v;
        else if (a == "--type") typeText = v;
        else if (a == "--groups") groupsText = v;
        else if (a == "--pdf") pdf.push_back(v);
        else if (a == "--bmp") bmp.push_back(v);
        else if (a == "--png") png.push_back(v);
        else if (a == "--dump-primitives") dump.push_back(v);
        else if (a == "--chart-lines") {
            if (v != "0" && v != "1") return chartUsage("--chart-lines takes 0 or 1");
            chartLines = v == "1" ? 1 : 0;
        } else if (a == "--dpi") {
            if (!parsePair(v, dpiX, dpiY, true) || dpiX < 10 || dpiY < 10 || dpiX > 2400 || dpiY > 2400)
                return chartUsage("--dpi takes X or X,Y between 10 and 2400");
        } else if (a == "--preview") {
            // Both sizes must be given, since a single number is not accepted for a pair here.
            if (!parsePair(v, previewW, previewH, false) || previewW < 20 || previewH < 20 || previewW > 10000 ||
                previewH > 10000)
                return chartUsage("--preview takes W,H between 20 and 10000");
            preview = true;
        } else {
            return chartUsage("unknown option \"" + a + "\"");
        }
    }
    const auto testId = parseInteger(testText);
    if (testText.empty() || !testId) return chartUsage("--test TESTID is required");
    ChartType type;
    if (typeText == "bar") type = ChartType::Bar;
    else if (typeText == "line") type = ChartType::Percent;
    else if (typeText == "z") type = ChartType::ZScore;
    else return chartUsage("--type takes bar, line or z");
    if (pdf.empty() && bmp.empty() && png.empty() && dump.empty())
        return chartUsage("no output: give --pdf, --bmp, --png or --dump-primitives");

    Session session;
    if (const int status = session.open(testText, *testId); status >= 0) return status;
    // Written before the model is built, which receives the same settings.
    if (chartLines) session.settings.writeInt(kChartLinesSetting, *chartLines);
    const SectionContext context{session.document->env(), session.catalog.get()};
    ChartTest chosen;
    chosen.test = session.test;
    chosen.scores = scores(session.test, context);
    chosen.visual = IsVisual(session.test, *session.catalog);
    const HeaderTexts header = headerTexts(*session.patient, session.test, *session.catalog, session.locale);
    chosen.texts = ChartTexts{header.fullName, header.versionName, header.testDate};
    chosen.label = comboLabel(session.test, session.locale);

    GroupSet* set = session.groupSets->GroupSetForVersion(session.test.versionId);
    // There is only one test, so the lookup ignores the version it is asked for and answers with
    // that test's set, which may be null.
    ChartBuilderModel model([&](std::int32_t) { return set; }, session.console, session.settings,
                            session.folder);
    model.open({chosen}, session.test.testId);

    // The chart selection, by index in file order or from the standard set.
    std::vector<bool> selected(set ? static_cast<std::size_t>(set->GroupCount()) : 0, false);
    if (groupsText == "standard") {
        if (set) {
            const auto bytes = readWholeFile(joinPath(session.folder, set->StandardSetName(SelectionMode::Chart)));
            // Each byte of the file stands for one group, and '1' selects it: "101" with four
            // groups selects 0 and 2. Groups past the end of a short file stay unselected, and a
            // file that cannot be read selects none.
            for (std::size_t i = 0; bytes && i < selected.size() && i < bytes->size(); ++i)
                selected[i] = (*bytes)[i] == '1';
        }
    } else if (!groupsText.empty()) {
        std::size_t start = 0;
        while (start <= groupsText.size()) {
            const std::size_t comma = std::min(groupsText.find(',', start), groupsText.size());
            const auto index = parseInteger(std::string_view(groupsText).substr(start, comma - start));
            if (!index) return chartUsage("--groups takes indices I,J,... or standard");
            if (*index < 0 || *index >= static_cast<long long>(selected.size()))
                return refuse("group " + std::to_string(*index) + " is out of range: the version's group file has " +
                              std::to_string(selected.size()) + " groups.");
            // Naming a group twice has no further effect, so "1,1" counts as one group against the
            // limit below.
            selected[static_cast<std::size_t>(*index)] = true;
            start = comma + 1;
        }
    }
    if (std::count(selected.begin(), selected.end(), true) > kMaxChartGroups) return refuse(kGroupLimitText);
    // Writes every group, the unselected ones too, so nothing of an earlier selection remains.
    for (std::size_t i = 0; i < selected.size(); ++i) set->SetSelected(static_cast<int>(i), selected[i]);

    model.setType(type);
    // The model may not accept the Z-score type, so its type is read back instead of being taken
    // as set.
    if (type == ChartType::ZScore && model.type() != ChartType::ZScore)
        return refuse("the Z-score chart needs a group file with groups and a reference group.");
    if (regression) {
        if (type != ChartType::ZScore) return refuse("--regression is drawn on the Z-score chart only (--type z).");
        if (!model.regressionEnabled()) return refuse("test " + testText + " has no DR score: no regression line.");
        model.setRegression(true);
    }

    ChartPrintJob job(model);
    for (const std::string& file : pdf)
        if (!torv::ui::writeJobPdf(job, QString::fromLocal8Bit(file.c_str()), &model)) return refuse("cannot write " + file);

    // The exported image, or the pane's drawing with --preview, at the resolution.
    auto image = [&]() {
        if (!preview) return torv::ui::chartImage(model, dpiX, dpiY);
        QImage pane(previewW, previewH, QImage::Format_RGB32);
        // QImage keeps its resolution in dots per metre, and an inch is 0.0254 m: 96 dpi gives
        // 3779.53, rounded to 3780.
        pane.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        pane.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        QPainter painter(&pane);
        torv::ui::paintChartPreview(painter, model, previewW, previewH, dpiX, dpiY);
        return pane;
    };
    for (const std::string& file : bmp)
        if (!torv::ui::saveChartImage(image(), QString::fromLocal8Bit(file.c_str()), "BMP"))
            return refuse("cannot write " + file);
    for (const std::string& file : png)
        if (!torv::ui::saveChartImage(image(), QString::fromLocal8Bit(file.c_str()), "PNG"))
            return refuse("cannot write " + file);

    if (!dump.empty()) {
        std::string json;
        // One dump follows one kind of drawing. Any BMP or PNG makes it the image's, and so does
        // --preview without a PDF. With only a PDF, or with neither images nor --preview, it is
        // the page's; --preview together with a PDF alone also records the page.
        if (!bmp.empty() || !png.empty() || (preview && pdf.empty())) {
            // What the image draws, measured on an image like it.
            const int w = preview ? previewW : 750, h = preview ? previewH : 2000;
            // Nothing is painted on this image. It gives the text metrics a surface with the size
            // and resolution of the real one, so that texts are measured as they are there.
            QImage device(w, h, QImage::Format_RGB32);
            device.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
            device.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
            torv::ui::QtTextMetrics metrics(&device);
            DeviceInfo info;
            info.dpiX = dpiX;
            info.dpiY = dpiY;
            info.physWidth = w;
            info.physHeight = h;
            // The preview's rectangle follows the pane: 400 by 300 gives 5, -7, 395, 295. The
            // other is fixed and lies 2 dots inside the 750 by 2000 surface.
            const Rect rect = preview ? Rect{5, -7, w - 5, h - 5} : Rect{2, 2, 748, 1998};
            RecordingCanvas canvas(info, Rect{0, 0, w, h}, metrics);
            canvas.beginPage(1);
            model.draw(canvas, ReportFonts::forSurface(dpiX, dpiY), rect, !preview);
            json = canvas.json();
        } else {
            // The page: as the PDF draws it, or at the resolution standing alone.
            const PrintInfo info = pdf.empty() ? torv::ui::letterPrintInfo(dpiX, dpiY)
                                               : torv::ui::letterPrintInfo(1200, 1200);
            json = torv::ui::recordJob(job, info, &model);
        }
        // The geometry is asked for only after the recording, when the model has just drawn the
        // chart that the dump describes.
        json = withChart(std::move(json), model.lastGeometry());
        // The text is made once, so all dump files of a run are identical.
        for (const std::string& file : dump)
            if (!writeText(file, json)) return refuse("cannot write " + file);
    }
    return kExitOk;
}

}  // namespace torv::admin
