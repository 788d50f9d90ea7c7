#include "records/TestCache.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <limits>

#include "platform/LockedFile.h"
#include "records/VersionLookup.h"

namespace torv {

TestCache::TestCache(Env env, const VersionLookup* versions)
    : env_(std::move(env)), versions_(versions) {}

std::string TestCache::path() const { return dataFilePath(env_, "-tst.dat"); }

TestRecord TestCache::slot(std::uint32_t index) const {
    TestRecord t = TestRecord::decode(buffer_.data() + 4 + static_cast<std::size_t>(index) * TestRecord::kSize,
                                      static_cast<std::int32_t>(index));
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
    spareBuffer_.resize(static_cast<std::size_t>(size));
    unsigned char* data = spareBuffer_.data();
    std::int64_t count = 0;
    if (size >= 4) {
        if (!file.readAt(0, data, 4)) return false;
        count = getI32(data);
    }
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    // Slots past the end were never written: a number was drawn, the test aborted.
    count = std::clamp<std::int64_t>(count, 0, (size - 4) / kSize);
    valid_.resize(static_cast<std::size_t>(count));
    // Counts per patientId while reading, for ids 0 .. limit; others go the sparse way.
    const std::int64_t limit = 4 * count + 1024;
    std::fill(counts_.begin(), counts_.end(), 0);
    bool dense = true;
    std::int64_t kept = 0, hi = -1;
    const VersionLookup* versions = versions_;
    // Large reads, each sifted while it is still in the processor's cache.
    constexpr std::int64_t kChunk = 8192;
    for (std::int64_t from = 0; from < count;) {
        const std::int64_t upto = std::min(count, from + kChunk);
        const std::int64_t offset = 4 + from * kSize;
        if (!file.readAt(offset, data + offset, static_cast<std::size_t>((upto - from) * kSize))) return false;
        for (std::int64_t i = from; i < upto; ++i) {
            const unsigned char* p = data + 4 + i * kSize;
            const std::int32_t patientId = getI32(p);
            const std::int32_t versionId = getI32(p + 13);
            std::uint64_t date;
            std::memcpy(&date, p + 4, 8);
            const bool ok = ((patientId | versionId | p[12]) != 0 || date != 0) &&  // else never written
                            (!versions || versions->resolves(versionId));
            valid_[static_cast<std::size_t>(i)] = ok;
            if (!ok) continue;
            ++kept;
            if (!dense) continue;
            if (patientId < 0 || patientId >= limit) {
                dense = false;
                continue;
            }
            if (static_cast<std::size_t>(patientId) + 1 >= counts_.size())
                counts_.resize(std::max<std::size_t>(2 * counts_.size(), static_cast<std::size_t>(patientId) + 2), 0);
            ++counts_[static_cast<std::size_t>(patientId) + 1];
            hi = std::max<std::int64_t>(hi, patientId);
        }
        from = upto;
    }
    file.close();

    buffer_.swap(spareBuffer_);
    added_.clear();
    validCount_ = static_cast<std::size_t>(kept);
    byPatient_.resize(validCount_);
    stamp_ = stamp;
    if (kept == 0) {
        start_.clear();
        keys_.clear();
        minId_ = 0;
        maxId_ = -1;
        return true;
    }
    if (!dense) {
        groupSparse(count);
        return true;
    }
    keys_.clear();
    minId_ = 0;
    maxId_ = hi;
    start_.assign(counts_.begin(), counts_.begin() + (hi + 2));
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    // counts_ becomes the write position of each patient.
    std::copy(start_.begin(), start_.end() - 1, counts_.begin());
    const unsigned char* base = buffer_.data() + 4;
    for (std::int64_t i = 0; i < count; ++i)
        if (valid_[static_cast<std::size_t>(i)])
            byPatient_[counts_[static_cast<std::size_t>(getI32(base + i * kSize))]++] = static_cast<std::uint32_t>(i);
    return true;
}

// Negative or widely spread ids: sort (key, slot) pairs, the slot keeping file order.
void TestCache::groupSparse(std::int64_t slots) {
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    const unsigned char* base = buffer_.data() + 4;
    std::int64_t lo = INT32_MAX, hi = INT32_MIN;
    for (std::int64_t i = 0; i < slots; ++i) {
        if (!valid_[static_cast<std::size_t>(i)]) continue;
        lo = std::min<std::int64_t>(lo, getI32(base + i * kSize));
        hi = std::max<std::int64_t>(hi, getI32(base + i * kSize));
    }
    std::vector<std::uint64_t> pairs;
    pairs.reserve(validCount_);
    for (std::int64_t i = 0; i < slots; ++i)
        if (valid_[static_cast<std::size_t>(i)])
            pairs.push_back(static_cast<std::uint64_t>(getI32(base + i * kSize) - lo) << 32 | static_cast<std::uint64_t>(i));
    std::sort(pairs.begin(), pairs.end());
    keys_.resize(pairs.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        keys_[k] = static_cast<std::uint32_t>(pairs[k] >> 32);
        byPatient_[k] = static_cast<std::uint32_t>(pairs[k]);
    }
    start_.clear();
    minId_ = lo;
    maxId_ = hi;
}

std::vector<TestRecord> TestCache::testsOf(std::int32_t patientId) const {
    std::vector<TestRecord> out;
    const std::uint32_t* first = nullptr;
    const std::uint32_t* last = nullptr;
    if (patientId >= minId_ && patientId <= maxId_) {
        const auto key = static_cast<std::size_t>(static_cast<std::int64_t>(patientId) - minId_);
        if (!start_.empty()) {
            first = byPatient_.data() + start_[key];
            last = byPatient_.data() + start_[key + 1];
        } else {
            const auto range = std::equal_range(keys_.begin(), keys_.end(), static_cast<std::uint32_t>(key));
            first = byPatient_.data() + (range.first - keys_.begin());
            last = byPatient_.data() + (range.second - keys_.begin());
        }
    }
    if (first) {
        out.reserve(static_cast<std::size_t>(last - first));
        for (const std::uint32_t* i = first; i != last; ++i) out.push_back(slot(*i));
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
    std::int64_t best = validCount_ ? maxId_ : -1;
    for (const TestRecord& t : added_) best = std::max<std::int64_t>(best, t.patientId);
    return static_cast<std::int32_t>(best);
}

}  // namespace torv
