#include "records/TestCache.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/LockedFile.h"
#include "records/VersionLookup.h"

namespace torv {

namespace {

bool allZero(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

}  // namespace

TestCache::TestCache(Env env, const VersionLookup* versions)
    : env_(std::move(env)), versions_(versions) {}

std::string TestCache::path() const { return dataFilePath(env_, "-tst.dat"); }

TestRecord TestCache::expand(const Slot& s) {
    TestRecord t;
    t.patientId = s.patientId;
    t.testId = s.testId;
    t.administered = OleDateTime(s.administered);
    decodeTestFlags(s.flags, t.sectionsCompleted, t.mode);
    t.versionId = s.versionId;
    t.valid = true;
    return t;
}

void TestCache::refresh() {
    const auto now = fileStamp(path());
    if (now && stamp_ && *now == *stamp_) return;
    reread();
}

bool TestCache::reread() {
    LockedFile file;
    if (!OpenWithRetry(file, path(), OpenMode::ReadDenyWrite, env_.ui)) return false;
    // Stamped under the lock: no writer can come between the stamp and the read.
    const auto stamp = fileStamp(file.path());
    const std::int64_t size = file.size();
    if (!stamp || size < 0) return false;
    buffer_.resize(static_cast<std::size_t>(size));
    const std::int64_t got = size ? file.readUpTo(0, buffer_.data(), buffer_.size()) : 0;
    if (got != size) return false;
    file.close();

    records_.clear();
    added_.clear();
    const unsigned char* data = buffer_.data();
    std::int64_t count = size >= 4 ? getI32(data) : 0;
    // Slots past the end were never written: a number was drawn, the test aborted.
    count = std::clamp<std::int64_t>(count, 0, (size - 4) / static_cast<std::int64_t>(TestRecord::kSize));
    records_.reserve(static_cast<std::size_t>(count));
    const VersionLookup* versions = versions_;
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned char* p = data + 4 + i * static_cast<std::int64_t>(TestRecord::kSize);
        const std::int32_t versionId = getI32(p + 13);
        if (versions && !versions->resolves(versionId)) continue;
        if (allZero(p, TestRecord::kSize)) continue;
        records_.push_back(Slot{getF64(p + 4), getI32(p), static_cast<std::int32_t>(i), versionId, p[12]});
    }
    group();
    stamp_ = stamp;
    return true;
}

// Counting sort by patientId when the ids are dense (they are handed out in
// sequence); a stable sort otherwise. Either keeps file order within an id.
void TestCache::group() {
    const std::size_t n = records_.size();
    byPatient_.resize(n);
    start_.clear();
    if (n == 0) return;
    std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = std::numeric_limits<std::int64_t>::min();
    for (const Slot& s : records_) {
        lo = std::min<std::int64_t>(lo, s.patientId);
        hi = std::max<std::int64_t>(hi, s.patientId);
    }
    const std::int64_t range = hi - lo + 1;
    if (range <= static_cast<std::int64_t>(4 * n + 1024)) {
        minId_ = lo;
        start_.assign(static_cast<std::size_t>(range) + 1, 0);
        for (const Slot& s : records_) ++start_[static_cast<std::size_t>(s.patientId - lo) + 1];
        for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
        std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            byPatient_[next[static_cast<std::size_t>(records_[i].patientId - lo)]++] = static_cast<std::uint32_t>(i);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) byPatient_[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(byPatient_.begin(), byPatient_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return records_[a].patientId < records_[b].patientId;
    });
}

std::vector<TestRecord> TestCache::testsOf(std::int32_t patientId) const {
    std::vector<TestRecord> out;
    const std::uint32_t* first = nullptr;
    const std::uint32_t* last = nullptr;
    if (!start_.empty()) {
        const std::int64_t k = static_cast<std::int64_t>(patientId) - minId_;
        if (k >= 0 && k + 1 < static_cast<std::int64_t>(start_.size())) {
            first = byPatient_.data() + start_[static_cast<std::size_t>(k)];
            last = byPatient_.data() + start_[static_cast<std::size_t>(k) + 1];
        }
    } else if (!byPatient_.empty()) {
        const auto lower = std::partition_point(byPatient_.begin(), byPatient_.end(), [&](std::uint32_t i) {
            return records_[i].patientId < patientId;
        });
        const auto upper = std::partition_point(lower, byPatient_.end(), [&](std::uint32_t i) {
            return records_[i].patientId == patientId;
        });
        const auto range = std::make_pair(lower, upper);
        first = byPatient_.data() + (range.first - byPatient_.begin());
        last = byPatient_.data() + (range.second - byPatient_.begin());
    }
    if (first) {
        out.reserve(static_cast<std::size_t>(last - first));
        for (const std::uint32_t* i = first; i != last; ++i) out.push_back(expand(records_[*i]));
    }
    bool sorted = true;
    for (const TestRecord& t : added_) {
        if (t.patientId != patientId) continue;
        const bool known = std::any_of(out.begin(), out.end(), [&](const TestRecord& o) { return o.testId == t.testId; });
        if (known) continue;
        if (!out.empty() && out.back().testId > t.testId) sorted = false;
        out.push_back(t);
    }
    if (!sorted)
        std::stable_sort(out.begin(), out.end(),
                         [](const TestRecord& a, const TestRecord& b) { return a.testId < b.testId; });
    return out;
}

void TestCache::add(const TestRecord& test) {
    added_.push_back(test);
    added_.back().valid = true;
}

std::int32_t TestCache::maxPatientId() const {
    std::int32_t best = -1;
    for (const Slot& s : records_) best = std::max(best, s.patientId);
    for (const TestRecord& t : added_) best = std::max(best, t.patientId);
    return best;
}

}  // namespace torv
