// The comma-separated export of a large data folder against one plain
// sequential read of every file it scores from, both warm in the page cache.
// Usage: torv-bench-export [--quick]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "administration/VersionCatalog.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "platform/DataFiles.h"
#include "platform/Ports.h"
#include "records/PatientRecord.h"
#include "records/REDURAri.h"

using namespace torv;

namespace {

using bench::msSince;
using bench::median;
using bench::writeAll;

// A fixed time, so that nothing derived from the clock differs between runs.
class NowClock : public Clock {
public:
    double now() override { return 45000.5; }
    double monotonicMs() override { return 0; }
};

// Sends messages to stderr and answers Cancel at once, so no run waits for a user and stdout holds
// only the results.
class QuietUi : public Ui {
public:
    Answer message(const std::string& text, const std::string&, Icon, Buttons) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return Answer::Cancel;
    }
    void refreshAllViews() override {}
};

// Fixed English month names and date patterns keep the exported text independent of the machine's
// locale.
class EnglishNames : public Locale {
public:
    std::string monthAbbrev(int m) override {
        static const char* const n[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Months count from 1, so 1 reads index 0; a number outside 1 to 12 gives an empty string
        // instead of reading past the table.
        return m >= 1 && m <= 12 ? n[m - 1] : "";
    }
    std::string shortDatePattern() override { return "M/d/yyyy"; }
    std::string shortDateTimePattern() override { return "M/d/yyyy h:mm AP"; }
};

// The baseline: each file read once front to back into a reused buffer.
double readAll(const std::vector<std::string>& paths, std::vector<unsigned char>& buffer) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // Each read overwrites the one before; only the time matters. The loop ends at end of file
        // or on an error.
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
    return msSince(start);
}

const char* const kWords[10][6] = {
    {"LANTERN", "HARBOR", "F1", "F2", "F3", "F4"}, {"PEBBLE", "ORCHARD", "F1", "F2", "F3", "F4"},
    {"VIOLIN", "MEADOW", "F1", "F2", "F3", "F4"},  {"CANDLE", "RIVER", "F1", "F2", "F3", "F4"},
    {"BASKET", "THUNDER", "F1", "F2", "F3", "F4"}, {"MIRROR", "GARDEN", "F1", "F2", "F3", "F4"},
    {"SADDLE", "ISLAND", "F1", "F2", "F3", "F4"},  {"PENCIL", "FOREST", "F1", "F2", "F3", "F4"},
    {"BUCKET", "VALLEY", "F1", "F2", "F3", "F4"},  {"KETTLE", "CASTLE", "F1", "F2", "F3", "F4"},
};

// Writes a word list and the wls.dat that names it. main calls it for both data folders, so the
// import target has the same content as the source.
bool writeContent(const std::string& folder) {
    std::string list = "10 2000 N\n";
    for (const auto& item : kWords)
        for (const char* w : item) list += std::string(w) + " ";
    list += "\n";
    for (int i = 0; i < 10; ++i) list += "T F ";
    list += "\n";
    for (int i = 0; i < 32; ++i) list += "Text#\n";
    for (int f = 0; f < 6; ++f) list += "Arial\n400 20\n";
    const std::string wls = "1\nEnglish\nVerbal.wl\nNames.mnf\nEnglish.grp\n";
    return writeAll(folder + "Verbal.wl", {list.begin(), list.end()}) &&
           writeAll(folder + "wls.dat", {wls.begin(), wls.end()});
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // --quick --no-import: the export alone, to profile it.
    const bool noImport = argc > 2 && std::strcmp(argv[2], "--no-import") == 0;
    const int tests = quick ? 10000 : 100000;
    // Four tests per patient: 100,000 tests make 25,000 patients.
    const int patients = tests / 4;
    const int runs = quick ? 3 : 5;

    // Memory-backed when the machine has it, so the import's syncs cost what a page-cache write does.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/torv-bench-export-XXXXXX";
    // mkdtemp replaces the X's in place, so they must end the string, and root can only be built
    // afterwards.
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string root = pattern + "/";
    const std::string folder = root + "data/";
    // Gets the content files but no patients or tests, so the import starts from nothing.
    const std::string empty = root + "empty/";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(empty);
    if (!writeContent(folder) || !writeContent(empty)) return 1;

    NowClock clock;
    // Records start after a 12-byte header, so patient i begins at 12 + i * kSize.
    std::vector<unsigned char> pat(12 + PatientRecord::kSize * static_cast<std::size_t>(patients));
    putI32(pat.data(), patients);
    putI32(pat.data() + 4, 3);
    for (int i = 0; i < patients; ++i) {
        PatientRecord p(i, clock);
        p.lastName = "Patient" + std::to_string(i);
        p.firstName = "Anne";
        p.gender = 2;
        p.education = 3;
        // Days stay within 1 to 28, so the date exists in any month.
        p.dateOfBirth = OleDateTime::fromParts(1950 + i % 40, 1 + i % 12, 1 + i % 28);
        p.diagnosisCategory = 1;
        p.diagnosisSubcategory = i % 19;
        // Every third patient carries an equals sign, a comma and quotes, so the export also meets
        // text that needs quoting.
        p.specifyText = i % 3 == 0 ? "=note, with \"quotes\"" : "";
        p.encode(pat.data() + 12 + PatientRecord::kSize * static_cast<std::size_t>(i));
    }
    std::vector<unsigned char> tst(4 + TestRecord::kSize * static_cast<std::size_t>(tests));
    putI32(tst.data(), tests);
    // One result file: its name's ending, the bytes per test and the whole contents in memory.
    struct File {
        const char* suffix;
        std::size_t size;
        std::vector<unsigned char> data;
    };
    std::vector<File> files = {{"-ir.dat", 28, {}}, {"-dr.dat", 28, {}}, {"-pa.dat", 1008, {}},
                               {"-fr.dat", 2568, {}}, {"-qu.dat", 9, {}}};
    // The sizes add up to 3,641 bytes per test, about 364 MB at 100,000 tests. Bytes not set below
    // stay zero.
    for (File& f : files) f.data.assign(f.size * static_cast<std::size_t>(tests), 0);
    for (int i = 0; i < tests; ++i) {
        TestRecord t;
        // Deals tests out in turn, so a patient's tests lie far apart: with 25,000 patients,
        // patient 0 has tests 0, 25000, 50000 and 75000.
        t.patientId = i % patients;
        t.testId = i;
        t.administered = OleDateTime(44000.0 + i * 0.001);
        t.sectionsCompleted = 5;
        t.mode = 2;
        t.versionId = 1;
        t.encode(tst.data() + 4 + TestRecord::kSize * static_cast<std::size_t>(i));
        for (File& f : files) {
            unsigned char* r = f.data.data() + f.size * static_cast<std::size_t>(i);
            // Each result record opens with its test's number, and the values written below begin
            // at byte 8.
            putI32(r, i);
            const std::string suffix = f.suffix;
            if (suffix == "-ir.dat" || suffix == "-dr.dat") {
                // Sets 4 of the 20 bytes, shifting with the test: 0, 5, 10 and 15 for test 0, then
                // 2, 7, 12 and 17 for test 1. The last index, 27, just fits the 28-byte record.
                for (int p = 0; p < 20; ++p) r[8 + p] = (p * 7 + i) % 5 == 0 ? 1 : 0;
            } else if (suffix == "-pa.dat") {
                // Slots are 50 bytes apart and every third is left empty: 0, 3, 6 and 9 for test
                // 0. The zeros already there end each copied word.
                for (int k = 0; k < 10; ++k)
                    if ((k + i) % 3 != 0) std::memcpy(r + 8 + 50 * k, kWords[k][1], std::strlen(kWords[k][1]));
            } else if (suffix == "-fr.dat") {
                for (int k = 0; k < (i % 20); ++k) r[8 + 32 * k] = 1;
            } else {
                r[8] = 1 + i % 2;
            }
        }
    }
    std::vector<unsigned char> counter(4);
    putI32(counter.data(), patients);
    std::vector<std::string> paths = {folder + "TORV-pat.dat", folder + "TORV-tst.dat"};
    bool ok = writeAll(paths[0], pat) && writeAll(paths[1], tst) && writeAll(folder + "TORV-pat.an", counter);
    std::size_t resultBytes = 0;
    for (const File& f : files) {
        paths.push_back(folder + "TORV" + f.suffix);
        ok = ok && writeAll(paths.back(), f.data);
        // Counts the five result files only, not the patient and test lists that the baseline also
        // reads.
        resultBytes += f.data.size();
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write the data folder\n");
        return 1;
    }
    // Releases the result data before anything is timed; paths and resultBytes have already been
    // taken from it.
    files.clear();

    QuietUi ui;
    EnglishNames locale;
    Env env;
    env.dataFolder = folder;
    env.clock = &clock;
    env.ui = &ui;
    env.locale = &locale;
    VersionCatalog catalog(folder, nullptr);
    // Opened once, outside the timed loop, so export_ms leaves out the cost of loading the
    // document.
    REDURAri doc(env, &catalog);
    const std::string out = root + "export.csv";

    std::vector<unsigned char> buffer(1 << 20);
    readAll(paths, buffer);  // warm
    // An untimed first export, which also stops the benchmark early if the file cannot be written.
    if (exportToFile(doc, catalog, out, true, "Exporting") != ExportOutcome::Written) return 1;
    std::vector<double> read, exported;
    for (int r = 0; r < runs; ++r) {
        read.push_back(readAll(paths, buffer));
        const auto start = std::chrono::steady_clock::now();
        exportToFile(doc, catalog, out, true, "Exporting");
        exported.push_back(msSince(start));
    }

    // Shares the clock, messages and locale with the source; only the folder differs.
    Env target = env;
    target.dataFolder = empty;
    VersionCatalog targetCatalog(empty, nullptr);
    REDURAri into(target, &targetCatalog);
    // Timed once, without a median, because the import fills the folder that has to start empty.
    // It reads the file left by the last export.
    const auto start = std::chrono::steady_clock::now();
    // With --no-import the summary is made up with matching counts, so the check below stays
    // silent and import_ms is close to zero.
    const ImportSummary s = noImport ? ImportSummary{true, true, tests, tests, {}, 0}
                                     : importExportText(into, targetCatalog, out);
    const double importMs = msSince(start);
    if (s.imported != s.lines || s.lines != tests) std::fprintf(stderr, "import took %d of %d lines\n", s.imported, s.lines);

    const double readMs = median(read), exportMs = median(exported);
    std::printf("tests: %d\n", tests);
    std::printf("result_bytes: %zu\n", resultBytes);
    std::printf("read_ms: %.1f\n", readMs);
    std::printf("export_ms: %.1f\n", exportMs);
    // An export of 900 ms against a read of 300 ms prints 3.00.
    std::printf("export_ratio: %.2f\n", exportMs / readMs);
    std::printf("import_ms: %.1f\n", importMs);
    std::error_code ec;
    // With an error code passed, a failed removal does not throw, and the results already printed
    // stand.
    std::filesystem::remove_all(root, ec);
    return 0;
}
