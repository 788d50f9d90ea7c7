// Loading the patient list and the tests cache against a plain read of the
// same files. Usage: torv-bench-db [--quick]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/Ports.h"
#include "records/PatientRecord.h"
#include "records/REDURAri.h"
#include "records/TestCache.h"

using namespace torv;

namespace {

class NowClock : public Clock {
public:
    double now() override { return 45000.5; }
    double monotonicMs() override { return 0; }
};

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool writeAll(const std::string& path, const std::vector<unsigned char>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// What the loaders are measured against: open, one read() of the whole file into fresh memory.
double plainRead(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<std::size_t>(st.st_size)]);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(st.st_size)) {
        const ssize_t n = ::read(fd, buffer.get() + done, static_cast<std::size_t>(st.st_size) - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const double ms = msSince(start);
    if (done != static_cast<std::size_t>(st.st_size)) std::fprintf(stderr, "short read of %s\n", path.c_str());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int patients = quick ? 10000 : 100000;
    const int tests = quick ? 50000 : 500000;
    const int runs = quick ? 5 : 9;

    std::string folder = (std::filesystem::temp_directory_path() / "torv-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    folder += "/";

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
    const std::string patPath = folder + "TORV-pat.dat";
    const std::string tstPath = folder + "TORV-tst.dat";
    if (!writeAll(patPath, pat) || !writeAll(tstPath, tst) || !writeAll(folder + "TORV-pat.an", counter)) {
        std::fprintf(stderr, "cannot write the data folder\n");
        return 1;
    }

    Env env;
    env.dataFolder = folder;
    env.clock = &clock;
    // Warm the page cache and check the data loads.
    plainRead(patPath);
    plainRead(tstPath);
    {
        REDURAri doc(env);
        if (doc.fatal() || doc.patients().size() != static_cast<std::size_t>(patients)) {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
    }

    std::vector<double> reload, plainPat, refresh, plainTst;
    for (int r = 0; r < runs; ++r) {
        plainPat.push_back(plainRead(patPath));
        const auto start = std::chrono::steady_clock::now();
        REDURAri doc(env);  // a fresh document: the first load reads the whole list
        reload.push_back(msSince(start));
    }
    std::vector<double> firstLoad;
    for (int r = 0; r < runs; ++r) {
        TestCache fresh(env, nullptr);
        const auto start = std::chrono::steady_clock::now();
        fresh.refresh();
        firstLoad.push_back(msSince(start));
    }
    TestCache cache(env, nullptr);
    cache.refresh();
    if (cache.size() != static_cast<std::size_t>(tests)) {
        std::fprintf(stderr, "cache holds %zu tests\n", cache.size());
        return 1;
    }
    int count = tests;
    for (int r = 0; r < runs; ++r) {
        plainTst.push_back(plainRead(tstPath));
        // Another copy changed the file as a test does: a number drawn and its
        // record written, and an earlier test resumed and saved in place.
        {
            const int fd = ::open(tstPath.c_str(), O_RDWR | O_CLOEXEC);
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
            bool ok = ::pwrite(fd, record, sizeof record, 4 + static_cast<off_t>(count) * TestRecord::kSize) ==
                      static_cast<ssize_t>(sizeof record);
            ok = ok && ::pwrite(fd, word, 4, 0) == 4;
            const unsigned char flags = encodeTestFlags(5, 2);
            ok = ok && ::pwrite(fd, &flags, 1, 4 + static_cast<off_t>((r * 7) % count) * TestRecord::kSize + 12) == 1;
            ::close(fd);
            if (!ok) {
                std::fprintf(stderr, "cannot change the tests file\n");
                return 1;
            }
            ++count;
        }
        const auto start = std::chrono::steady_clock::now();
        cache.refresh();
        refresh.push_back(msSince(start));
        if (cache.size() != static_cast<std::size_t>(count)) {
            std::fprintf(stderr, "cache holds %zu tests, expected %d\n", cache.size(), count);
            return 1;
        }
    }

    const double reloadMs = median(reload), patMs = median(plainPat);
    const double refreshMs = median(refresh), tstMs = median(plainTst);
    std::printf("patients: %d\ntests: %d\nruns: %d\n", patients, tests, runs);
    std::printf("reload_ms: %.3f\nplain_patient_read_ms: %.3f\nreload_ratio: %.2f\n", reloadMs, patMs,
                reloadMs / patMs);
    std::printf("refresh_ms: %.3f\nplain_tests_read_ms: %.3f\nrefresh_ratio: %.2f\n", refreshMs, tstMs,
                refreshMs / tstMs);
    std::printf("first_load_ms: %.3f\n", median(firstLoad));

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
