// print physician: the physician report of one test, drawn exactly as the
// print job draws it, to PDF, PNG or a JSON dump of its drawing calls.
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
#include "reports/PhysicianReport.h"

namespace torv::admin {

namespace {

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Toolkit chatter (missing runtime folder, platform notes) is not the tool's output.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

struct Options {
    std::string testId;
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
                 "torv-admin print: %s\nUsage: torv-admin print physician --test TESTID [--pa N] [--fr N] "
                 "(--pdf FILE | --png FILE | --dump-primitives FILE)... [--dpi X[,Y]] [--offset X,Y]\n",
                 what.c_str());
    return kExitTrouble;
}

int refuse(const std::string& text1252) {
    report("torv-admin print: " + text1252);
    return kExitRefused;
}

}  // namespace

int printReport(const Arguments& args) {
    if (args.empty() || args[0] != "physician") return usageFault("the only report is \"physician\"");
    Options o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return usageFault("\"" + a + "\" needs a value");
        const std::string& v = args[++i];
        if (a == "--test") o.testId = v;
        else if (a == "--pa") o.pa = v;
        else if (a == "--fr") o.fr = v;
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
    const PhysicianPage page = physicianPage(headerTexts(*patient, test, catalog, locale), testScores, set,
                                             ItemCount(test, catalog), model.cPA, model.cFR);
    PhysicianPrintJob job([&] { return std::optional<PhysicianPage>(page); });

    for (const std::string& file : o.pdf)
        if (!torv::ui::writeJobPdf(job, QString::fromLocal8Bit(file.c_str()))) return refuse("cannot write " + file);
    const PrintInfo info = torv::ui::letterPrintInfo(o.dpiX, o.dpiY, o.offsetX, o.offsetY);
    for (const std::string& file : o.png)
        if (!torv::ui::renderJobImage(job, info).save(QString::fromLocal8Bit(file.c_str()), "PNG"))
            return refuse("cannot write " + file);
    for (const std::string& file : o.dump) {
        const std::string json = torv::ui::recordJob(job, info);
        std::vector<unsigned char> bytes(json.begin(), json.end());
        if (!writeFileAtomic(file, bytes)) return refuse("cannot write " + file);
    }
    return kExitOk;
}

}  // namespace torv::admin
