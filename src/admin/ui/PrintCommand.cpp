// print physician, comparative and per-question: one report of one test,
// drawn exactly as its print job draws it, to PDF, PNG or a JSON dump of its
// drawing calls.
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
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
#include "groups/GroupSet.h"
#include "platform/DataFiles.h"
#include "platform/Numbers.h"
#include "printing/ui/ReportPrinting.h"
#include "records/REDURAri.h"
#include "reports/ComparativeReport.h"
#include "reports/PerQuestionReport.h"
#include "reports/PhysicianReport.h"
#include "reports/ReportDialogModels.h"

namespace torv::admin {

namespace {

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Toolkit chatter (missing runtime folder, platform notes) is not the tool's output.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

enum class Kind { Physician, Comparative, PerQuestion };

struct Options {
    Kind kind = Kind::Physician;
    std::string testId;
    std::string groups = "all";
    std::string pa = "8";
    std::string fr = "10";
    std::vector<std::string> pdf, png, dump;
    int dpiX = 150, dpiY = 150;
    int offsetX = 0, offsetY = 0;
};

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
    if (pages <= 1) return file;
    const std::size_t slash = file.find_last_of('/');
    std::size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) dot = file.size();
    return file.substr(0, dot) + "-" + std::to_string(page) + file.substr(dot);
}

// Every page of the job in every output asked for.
int writeOutputs(PrintJob& job, const Options& o) {
    for (const std::string& file : o.pdf)
        if (!torv::ui::writeJobPdf(job, QString::fromLocal8Bit(file.c_str()))) return refuse("cannot write " + file);
    const PrintInfo info = torv::ui::letterPrintInfo(o.dpiX, o.dpiY, o.offsetX, o.offsetY);
    PrintInfo range = info;
    job.OnPreparePrinting(range, nullptr);
    for (const std::string& file : o.png)
        for (int page = range.minPage; page <= range.maxPage; ++page) {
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
    std::vector<int> chosen;
    std::size_t from = 0;
    while (from <= groups.size()) {
        const std::size_t comma = std::min(groups.find(',', from), groups.size());
        const auto index = parseInteger(std::string_view(groups).substr(from, comma - from));
        if (!index) return usageFault("--groups takes all, none, standard or group indices I,J,...");
        if (*index < 0 || *index >= count)
            return refuse("group " + std::to_string(*index) + " is not in the test's group file (" +
                          std::to_string(count) + " groups).");
        chosen.push_back(static_cast<int>(*index));
        from = comma + 1;
    }
    for (int i = 0; i < count; ++i) set->SetSelected(i, false);
    for (int i : chosen) set->SetSelected(i, true);
    return std::nullopt;
}

}  // namespace

int printReport(const Arguments& args) {
    Options o;
    if (!args.empty() && args[0] == "physician") o.kind = Kind::Physician;
    else if (!args.empty() && args[0] == "comparative") o.kind = Kind::Comparative;
    else if (!args.empty() && args[0] == "per-question") o.kind = Kind::PerQuestion;
    else return usageFault("the reports are \"physician\", \"comparative\" and \"per-question\"");
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return usageFault("\"" + a + "\" needs a value");
        const std::string& v = args[++i];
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
    if (!o.png.empty() && o.dpiX != o.dpiY) return usageFault("--png takes one resolution");
    if (2 * o.offsetX >= o.dpiX * 17 / 2 || 2 * o.offsetY >= o.dpiY * 11)
        return usageFault("--offset leaves no printable area");

    const std::string folder = dataFolder();
    bool known = false;
    for (const char* name : {"Password.dat", "TORV-pat.dat", "Patients.dat"})
        known = known || fileExists(joinPath(folder, name));
    if (!known) {
        std::fprintf(stderr, "torv-admin: %s is not a TORV data folder; run torv-admin in the data folder.\n",
                     folder.c_str());
        return kExitTrouble;
    }

    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessages);
    int argc = 1;
    char name[] = "torv-admin";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    ConsoleUi console;
    MemorySettings settings;
    LocalClock clock;
    EnglishLocale locale;
    VersionCatalog catalog(folder, &settings);
    GroupSets groupSets(catalog);
    REDURAri document(Env{folder, &console, &settings, &clock, &locale}, &catalog);
    if (document.fatal()) return kExitRefused;

    PatientRecord* patient = nullptr;
    int index = -1;
    for (PatientRecord& p : document.patients()) {
        for (int i = 0; i < p.TestCount() && !patient; ++i) {
            const TestRecord* t = p.GetTest(i);
            if (t && t->testId == *testId) {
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
        const std::size_t at = 4 + static_cast<std::size_t>(*testId) * TestRecord::kSize;
        if (*testId >= 0 && *testId <= 0x7fffffff && bytes && bytes->size() >= at + TestRecord::kSize) {
            const TestRecord stored = TestRecord::decode(bytes->data() + at, static_cast<std::int32_t>(*testId));
            if (stored.versionId != 0 && !catalog.resolves(stored.versionId))
                return refuse("test " + o.testId + " is not valid (its version is not installed here).");
        }
        return refuse("no test has the number " + o.testId + ".");
    }
    if (patient->deleted != 0) return refuse("test " + o.testId + " belongs to a deleted patient.");
    const TestRecord test = *patient->GetTest(index);
    if (!test.valid) return refuse("test " + o.testId + " is not valid (its version has no content here).");
    const SectionContext context{document.env(), &catalog};
    const HeaderTexts header = headerTexts(*patient, test, catalog, locale);

    if (o.kind == Kind::Comparative) {
        GroupSet* set = groupSets.GroupSetForVersion(test.versionId);
        if (set) set->SetMode(SelectionMode::Report);
        if (const auto refused = chooseGroups(set, o.groups, folder, console)) return *refused;
        const ComparativeInput input =
            comparativeInput(header, scores(test, context), IsVisual(test, catalog), patient->qwlScores,
                             patient->HasQwlScores(), EffortAnswer(test, context), set);
        ComparativePrintJob job([&] { return std::optional<ComparativeInput>(input); });
        return writeOutputs(job, o);
    }
    if (o.kind == Kind::PerQuestion) {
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
    if (enabling.cutoffFields) {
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

}  // namespace torv::admin
