// Loading the patient list, the tests cache and `torv-admin list` against the
// fastest plain read of the same bytes, at 10,000 and 100,000 patients (five
// tests each). Usage: torv-bench-db [--quick]   (--quick: 10,000 patients only)
//        torv-bench-db --prepare DIR N            (the data folder alone, to profile by hand)
//
// Baseline: the better of two warm reads measured in the same run, a read
// through one reused buffer of 256 records and a read into one reused buffer
// of the file's size (allocated and touched before the clock starts: a fresh
// buffer above malloc's mmap threshold pays page faults the loaders do not).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/DataFiles.h"
#include "platform/Ports.h"
#include "records/PatientRecord.h"
#include "records/REDURAri.h"
#include "records/TestCache.h"

using namespace torv;

namespace {

using bench::msSince;
using bench::median;
using bench::writeAll;

class NowClock : public Clock {
public:
    double now() override { return 45000.5; }
    double monotonicMs() override { return 0; }
};

// Opens and reads the whole file: into `buffer` at once when `whole` (the
// buffer holds the file), else through it over and over.
double readThrough(const std::string& path, std::vector<unsigned char>& buffer, bool whole) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t total = 0;
    for (;;) {
        const std::size_t at = whole ? total : 0;
        if (at >= buffer.size()) break;
        const ssize_t n = ::read(fd, buffer.data() + at, buffer.size() - at);
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return msSince(start);
}

struct PlainRead {
    double small = 0;  // through a reused buffer of 256 records
    double whole = 0;  // into a reused buffer of the file's size
    double best() const { return std::min(small, whole); }
};

PlainRead plainRead(const std::string& path, std::size_t recordSize, int runs) {
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::vector<unsigned char> whole(size + 1, 1), small(256 * recordSize, 1);
    std::vector<double> a, b;
    readThrough(path, small, false);
    readThrough(path, whole, true);
    for (int r = 0; r < runs; ++r) {
        a.push_back(readThrough(path, small, false));
        b.push_back(readThrough(path, whole, true));
    }
    return {median(a), median(b)};
}

struct AdminRun {
    double ms = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// `torv-admin list` in the data folder, its output thrown away.
AdminRun runAdminList(const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::execl(TORV_ADMIN_PATH, "torv-admin", "list", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    AdminRun run;
    run.ms = msSince(start);
    run.maxRssKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A fresh process that execs and exits at once: the start-up share of a run
// of torv-admin, which no reading can avoid, measured to print beside it.
double runEmptyProcess() {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execl(TORV_ADMIN_PATH, "torv-admin", "--no-such-command", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return msSince(start);
}

struct Figures {
    int patients = 0, tests = 0;
    PlainRead pat, tst;
    double reload = 0, firstLoad = 0, refreshAppend = 0, refreshMiddle = 0;
    double adminList = 0, emptyProcess = 0;
    long adminRssKb = 0;
    double dataBytes = 0;
};

// The data folder of `patients` patients with five tests each; false when it
// cannot be written.
bool makeDataFolder(const std::string& folder, int patients, double* dataBytes) {
    const int tests = 5 * patients;
    NowClock clock;
    std::vector<unsigned char> pat(12 + PatientRecord::kSize * static_cast<std::size_t>(patients));
    putI32(pat.data(), patients);
    putI32(pat.data() + 4, 3);
    putI32(pat.data() + 8, patients);
    for (int i = 0; i < patients; ++i) {
        PatientRecord p(i, clock);
        p.lastName = "Lastname" + std::to_string(i);
        p.firstName = "First";
        p.dateOfBirth = OleDateTime::fromParts(1950 + i % 50, 1 + i % 12, 1 + i % 28);
        p.diagnosisCategory = i % 6;
        p.diagnosisSubcategory = -1;
        p.encode(pat.data() + 12 + PatientRecord::kSize * static_cast<std::size_t>(i));
    }
    std::vector<unsigned char> tst(4 + TestRecord::kSize * static_cast<std::size_t>(tests));
    putI32(tst.data(), tests);
    for (int i = 0; i < tests; ++i) {
        TestRecord t;
        // Tests of many patients interleave in the file, as they are given.
        t.patientId = static_cast<std::int32_t>((static_cast<long long>(i) * 7919) % patients);
        t.testId = i;
        t.administered = OleDateTime(44000.0 + i * 0.01);
        t.sectionsCompleted = 5;
        t.mode = 2;
        t.versionId = 1 + i % 4;
        t.encode(tst.data() + 4 + TestRecord::kSize * static_cast<std::size_t>(i));
    }
    std::vector<unsigned char> counter(4);
    putI32(counter.data(), patients);
    if (dataBytes) *dataBytes = static_cast<double>(pat.size() + tst.size());
    return writeAll(folder + "TORV-pat.dat", pat) && writeAll(folder + "TORV-tst.dat", tst) &&
           writeAll(folder + "TORV-pat.an", counter);
}

Figures measure(int patients, int runs) {
    Figures f;
    f.patients = patients;
    f.tests = 5 * patients;
    std::string folder = (std::filesystem::temp_directory_path() / "torv-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::exit(1);
    folder += "/";
    NowClock clock;
    const std::string patPath = folder + "TORV-pat.dat";
    const std::string tstPath = folder + "TORV-tst.dat";
    if (!makeDataFolder(folder, patients, &f.dataBytes)) {
        std::fprintf(stderr, "cannot write the data folder\n");
        std::exit(1);
    }

    Env env;
    env.dataFolder = folder;
    env.clock = &clock;
    f.pat = plainRead(patPath, PatientRecord::kSize, runs);
    f.tst = plainRead(tstPath, TestRecord::kSize, runs);
    {
        REDURAri doc(env);
        if (doc.fatal() || doc.patients().size() != static_cast<std::size_t>(patients)) {
            std::fprintf(stderr, "load failed\n");
            std::exit(1);
        }
    }

    std::vector<double> reload;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        REDURAri doc(env);  // a fresh document: the first load reads the whole list
        reload.push_back(msSince(start));
    }
    f.reload = median(reload);

    std::vector<double> firstLoad;
    for (int r = 0; r < runs; ++r) {
        TestCache fresh(env, nullptr);
        const auto start = std::chrono::steady_clock::now();
        fresh.refresh();
        firstLoad.push_back(msSince(start));
    }
    f.firstLoad = median(firstLoad);

    TestCache cache(env, nullptr);
    cache.refresh();
    if (cache.size() != static_cast<std::size_t>(f.tests)) {
        std::fprintf(stderr, "cache holds %zu tests\n", cache.size());
        std::exit(1);
    }
    int count = f.tests;
    std::vector<double> append, middle;
    for (int r = 0; r < runs; ++r) {
        const int fd = ::open(tstPath.c_str(), O_RDWR | O_CLOEXEC);
        bool ok = fd >= 0;
        // Another copy added a test: a number drawn and its record written.
        {
            unsigned char word[4];
            putI32(word, count + 1);
            TestRecord added;
            added.patientId = (r * 104729) % patients;
            added.testId = count;
            added.administered = OleDateTime(45000.0 + r);
            added.sectionsCompleted = 1;
            added.mode = 2;
            added.versionId = 1;
            unsigned char record[TestRecord::kSize];
            added.encode(record);
            ok = ok && ::pwrite(fd, record, sizeof record, 4 + static_cast<off_t>(count) * TestRecord::kSize) ==
                           static_cast<ssize_t>(sizeof record);
            ok = ok && ::pwrite(fd, word, 4, 0) == 4;
            ++count;
        }
        auto start = std::chrono::steady_clock::now();
        cache.refresh();
        append.push_back(msSince(start));
        ok = ok && cache.size() == static_cast<std::size_t>(count);
        // Another copy resumed a test in the middle of the file and saved its
        // whole record in place.
        {
            const int slot = count / 2 + r * 11;
            unsigned char record[TestRecord::kSize];
            ok = ok && ::pread(fd, record, sizeof record, 4 + static_cast<off_t>(slot) * TestRecord::kSize) ==
                           static_cast<ssize_t>(sizeof record);
            TestRecord t = TestRecord::decode(record, slot);
            t.sectionsCompleted = t.sectionsCompleted == 5 ? 4 : 5;
            t.administered = OleDateTime(t.administered.value() + 0.5);
            t.encode(record);
            ok = ok && ::pwrite(fd, record, sizeof record, 4 + static_cast<off_t>(slot) * TestRecord::kSize) ==
                           static_cast<ssize_t>(sizeof record);
        }
        if (fd >= 0) ::close(fd);
        start = std::chrono::steady_clock::now();
        cache.refresh();
        middle.push_back(msSince(start));
        if (!ok || cache.size() != static_cast<std::size_t>(count)) {
            std::fprintf(stderr, "cache holds %zu tests, expected %d\n", cache.size(), count);
            std::exit(1);
        }
    }
    f.refreshAppend = median(append);
    f.refreshMiddle = median(middle);
    // The list reads the refreshed files: fair reads of them once more.
    f.tst = plainRead(tstPath, TestRecord::kSize, runs);

    std::vector<double> list, empty;
    runAdminList(folder);
    for (int r = 0; r < runs; ++r) {
        const AdminRun run = runAdminList(folder);
        if (!run.ok) {
            std::fprintf(stderr, "torv-admin list failed\n");
            std::exit(1);
        }
        list.push_back(run.ms);
        f.adminRssKb = std::max(f.adminRssKb, run.maxRssKb);
        empty.push_back(runEmptyProcess());
    }
    f.adminList = median(list);
    f.emptyProcess = median(empty);

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return f;
}

void print(const Figures& f, const char* s) {
    const double patBase = f.pat.best(), tstBase = f.tst.best();
    const double perPatient = 1e6 / f.patients;
    std::printf("patients_%s: %d\ntests_%s: %d\n", s, f.patients, s, f.tests);
    std::printf("plain_patient_read_small_buffer_ms_%s: %.3f\nplain_patient_read_whole_buffer_ms_%s: %.3f\n", s,
                f.pat.small, s, f.pat.whole);
    std::printf("plain_tests_read_small_buffer_ms_%s: %.3f\nplain_tests_read_whole_buffer_ms_%s: %.3f\n", s,
                f.tst.small, s, f.tst.whole);
    std::printf("reload_ms_%s: %.3f\nreload_ratio_%s: %.2f\nreload_ns_per_patient_%s: %.1f\n", s, f.reload, s,
                f.reload / patBase, s, f.reload * perPatient);
    std::printf("first_load_ms_%s: %.3f\nfirst_load_ratio_%s: %.2f\nfirst_load_ns_per_patient_%s: %.1f\n", s,
                f.firstLoad, s, f.firstLoad / tstBase, s, f.firstLoad * perPatient);
    std::printf("refresh_append_ms_%s: %.3f\nrefresh_append_ratio_%s: %.2f\n", s, f.refreshAppend, s,
                f.refreshAppend / tstBase);
    std::printf("refresh_middle_ms_%s: %.3f\nrefresh_middle_ratio_%s: %.2f\n", s, f.refreshMiddle, s,
                f.refreshMiddle / tstBase);
    std::printf("admin_list_ms_%s: %.3f\nadmin_list_process_start_ms_%s: %.3f\nadmin_list_ratio_%s: %.2f\n", s,
                f.adminList, s, f.emptyProcess, s, f.adminList / (patBase + tstBase));
    std::printf("admin_list_ns_per_patient_%s: %.1f\n", s, f.adminList * perPatient);
    std::printf("admin_list_max_rss_kb_%s: %ld\ndata_files_kb_%s: %.0f\nadmin_list_rss_ratio_%s: %.2f\n", s,
                f.adminRssKb, s, f.dataBytes / 1024, s, f.adminRssKb * 1024.0 / f.dataBytes);
}

}  // namespace

int main(int argc, char** argv) {
    // For profiling by hand: writes the data folder of N patients into DIR and stops.
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0) {
        const std::string folder = std::string(argv[2]) + "/";
        std::filesystem::create_directories(folder);
        return makeDataFolder(folder, std::atoi(argv[3]), nullptr) ? 0 : 1;
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::vector<Figures> sizes;
    sizes.push_back(measure(10000, quick ? 5 : 9));
    if (!quick) sizes.push_back(measure(100000, 9));
    print(sizes[0], "10k");
    if (sizes.size() > 1) print(sizes[1], "100k");

    // The plain keys: the worse of the sizes measured.
    auto worst = [&](auto ratio) {
        double w = 0;
        for (const Figures& f : sizes) w = std::max(w, ratio(f));
        return w;
    };
    std::printf("reload_ratio: %.2f\n", worst([](const Figures& f) { return f.reload / f.pat.best(); }));
    std::printf("first_load_ratio: %.2f\n", worst([](const Figures& f) { return f.firstLoad / f.tst.best(); }));
    std::printf("refresh_ratio: %.2f\n", worst([](const Figures& f) {
                    return std::max(f.refreshAppend, f.refreshMiddle) / f.tst.best();
                }));
    std::printf("admin_list_ratio: %.2f\n",
                worst([](const Figures& f) { return f.adminList / (f.pat.best() + f.tst.best()); }));
    std::printf("admin_list_rss_ratio: %.2f\n",
                worst([](const Figures& f) { return f.adminRssKb * 1024.0 / f.dataBytes; }));
    if (sizes.size() > 1) {
        // Cost per patient at 100,000 against 10,000: 1 is linear.
        const Figures &a = sizes[0], &b = sizes[1];
        const double scale = static_cast<double>(a.patients) / b.patients;
        std::printf("reload_growth_ratio: %.2f\n", b.reload * scale / a.reload);
        std::printf("first_load_growth_ratio: %.2f\n", b.firstLoad * scale / a.firstLoad);
        std::printf("admin_list_growth_ratio: %.2f\n", b.adminList * scale / a.adminList);
        // The same for the baselines: a read of files that stay in the CPU's
        // caches at 10,000 patients is not linear either.
        std::printf("plain_patient_read_growth_ratio: %.2f\n", b.pat.best() * scale / a.pat.best());
        std::printf("plain_tests_read_growth_ratio: %.2f\n", b.tst.best() * scale / a.tst.best());
    }
    return 0;
}
