#include "records/TestCache.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <climits>
#include <limits>

#include "platform/LockedFile.h"
#include "records/VersionLookup.h"

namespace torv {

TestCache::TestCache(Env env, const VersionLookup* versions)
    : env_(std::move(env)), versions_(versions) {}

std::string TestCache::path() const { return dataFilePath(env_.dataFolder, "-tst.dat"); }

TestRecord TestCache::slot(std::uint32_t index) const {
    TestRecord t = TestRecord::decode(buffer_.data() + 4 + static_cast<std::size_t>(index) * TestRecord::kSize,
                                      static_cast<std::int32_t>(index));
    // A test whose version left the catalogue stays the patient's test; it
    // only cannot be scored (its tree item says so, reports leave it out).
    t.valid = !versions_ || versions_->resolves(t.versionId);
    return t;
}

void TestCache::refresh() {
    ++refreshes_;
    const auto now = fileStamp(path());
    bool unsure = false;
    if (now && stamp_ && *now == *stamp_) {
        if (!stamp_->unsure) return;
        // Read again, but not for every patient of one pass over the list:
        // a few milliseconds apart is as soon as another copy's next change.
        if (std::chrono::steady_clock::now() - lastRead_ < std::chrono::milliseconds(20)) return;
        unsure = true;
    }
    // A data folder without a tests file has no tests yet: that is no error
    // to ask about on every look at a patient.
    if (!now && !fileExists(path())) {
        clear();
        return;
    }
    // A file that cannot be read for a reason other than another copy's lock
    // was asked about once; it is asked about again only once it changed.
    if (now && failedStamp_ && *now == *failedStamp_) return;
    failedStamp_.reset();
    if (!reread(unsure) && failure_ != OpenError::Sharing) failedStamp_ = now;
}

void TestCache::clear() {
    stamp_.reset();
    buffer_.clear();
    slots_ = 0;
    valid_.clear();
    byPatient_.clear();
    start_.clear();
    keys_.clear();
    minId_ = 0;
    maxId_ = -1;
    validCount_ = 0;
    added_.clear();
}

namespace {

// A slot whose bytes are all zero was never written.
inline bool written(const unsigned char* p) {
    std::uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    return (a | b | p[16]) != 0;
}

}  // namespace

bool TestCache::valid(const unsigned char* data, std::int64_t slot) const {
    const unsigned char* p = data + 4 + slot * static_cast<std::int64_t>(TestRecord::kSize);
    // A test whose version left the catalogue stays: only its score is unknown.
    return written(p);
}

bool TestCache::reread(bool unsure) {
    LockedFile file;
    failure_ = file.tryOpen(path(), OpenMode::ReadDenyWrite);
    // Only the stamp was unsure, and another copy is writing: keep what the
    // cache holds without waiting; the next look reads again.
    if (unsure && failure_ == OpenError::Sharing) return true;
    if (failure_ != OpenError::None && !OpenWithRetry(file, path(), OpenMode::ReadDenyWrite, env_.ui, env_.clock))
        return false;
    failure_ = OpenError::None;
    lastRead_ = std::chrono::steady_clock::now();
    // Stamped under the lock: no writer can come between the stamp and the read.
    const auto stamp = fileStamp(file.path());
    const std::int64_t size = file.size();
    if (!stamp || size < 0) return false;
    spareBuffer_.resize(static_cast<std::size_t>(size));
    if (size > 0 && !file.readAt(0, spareBuffer_.data(), static_cast<std::size_t>(size))) return false;
    file.close();

    std::int64_t count = size >= 4 ? getI32(spareBuffer_.data()) : 0;
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    // Slots past the end were never written: a number was drawn, the test aborted.
    count = std::clamp<std::int64_t>(count, 0, size >= 4 ? (size - 4) / kSize : 0);

    buffer_.swap(spareBuffer_);  // spareBuffer_ now holds the previous content
    const std::int64_t oldSlots = slots_;
    slots_ = count;
    added_.clear();
    stamp_ = stamp;
    // Another copy usually added a test or saved one in place: patch the index
    // for the slots that differ instead of regrouping every test.
    if (!byPatient_.empty() && patch(spareBuffer_, oldSlots)) return true;
    rebuild();
    return true;
}

bool TestCache::patch(const std::vector<unsigned char>& old, std::int64_t oldSlots) {
    if (start_.empty() || slots_ < oldSlots) return false;  // sparse ids or a shrunk file
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    constexpr std::size_t kMaxInserts = 4096;
    std::vector<std::uint64_t> inserts;  // (patientId, slot), both below 2^32
    auto consider = [&](std::int64_t i, bool wasValid) {
        const bool now = valid(buffer_.data(), i);
        const std::int32_t patientId = getI32(buffer_.data() + 4 + i * kSize);
        if (wasValid) return now && patientId == getI32(old.data() + 4 + i * kSize);
        if (now) {
            if (patientId < 0 || patientId > maxId_ + 1024 || inserts.size() >= kMaxInserts) return false;
            inserts.push_back(static_cast<std::uint64_t>(patientId) << 32 | static_cast<std::uint64_t>(i));
        }
        return true;
    };
    // Whole blocks compared first: a handful of slots differ in a large file.
    constexpr std::int64_t kBlock = 240;  // slots per comparison
    for (std::int64_t from = 0; from < oldSlots; from += kBlock) {
        const std::int64_t upto = std::min(oldSlots, from + kBlock);
        const std::size_t offset = static_cast<std::size_t>(4 + from * kSize);
        if (std::memcmp(buffer_.data() + offset, old.data() + offset, static_cast<std::size_t>((upto - from) * kSize)) == 0)
            continue;
        for (std::int64_t i = from; i < upto; ++i)
            if (std::memcmp(buffer_.data() + 4 + i * kSize, old.data() + 4 + i * kSize, kSize) != 0 &&
                !consider(i, valid_[static_cast<std::size_t>(i)]))
                return false;
    }
    for (std::int64_t i = oldSlots; i < slots_; ++i)
        if (!consider(i, false)) return false;
    valid_.resize(static_cast<std::size_t>(slots_), 0);
    if (inserts.empty()) return true;

    std::sort(inserts.begin(), inserts.end());
    const std::int64_t hi = std::max<std::int64_t>(maxId_, static_cast<std::int64_t>(inserts.back() >> 32));
    // Where each new slot goes: after the patient's earlier slots, so file order holds.
    std::vector<std::size_t> at(inserts.size());
    for (std::size_t k = 0; k < inserts.size(); ++k) {
        const auto id = static_cast<std::size_t>(inserts[k] >> 32);
        const auto slot = static_cast<std::uint32_t>(inserts[k]);
        if (static_cast<std::int64_t>(id) > maxId_) {
            at[k] = byPatient_.size();
            continue;
        }
        const auto first = byPatient_.begin() + start_[id], last = byPatient_.begin() + start_[id + 1];
        at[k] = static_cast<std::size_t>(std::upper_bound(first, last, slot) - byPatient_.begin());
    }
    for (std::size_t k = 0; k < inserts.size(); ++k) valid_[static_cast<std::uint32_t>(inserts[k])] = 1;
    // Shift the runs between insertion points back, from the end, in place.
    std::size_t end = byPatient_.size();
    byPatient_.resize(end + inserts.size());
    for (std::size_t k = inserts.size(); k-- > 0;) {
        std::copy_backward(byPatient_.begin() + at[k], byPatient_.begin() + end, byPatient_.begin() + end + k + 1);
        byPatient_[at[k] + k] = static_cast<std::uint32_t>(inserts[k]);
        end = at[k];
    }
    start_.resize(static_cast<std::size_t>(hi + 2), start_.empty() ? 0 : start_.back());
    std::size_t k = 0, shift = 0;
    for (std::int64_t id = 0; id <= hi + 1; ++id) {
        start_[static_cast<std::size_t>(id)] += static_cast<std::uint32_t>(shift);
        while (k < inserts.size() && static_cast<std::int64_t>(inserts[k] >> 32) == id) ++k, ++shift;
    }
    maxId_ = hi;
    validCount_ = byPatient_.size();
    return true;
}

void TestCache::rebuild() {
    const std::int64_t count = slots_;
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    const unsigned char* base = buffer_.data() + 4;
    // Ids are handed out in sequence: a counting sort over 0 .. limit, else the
    // sparse way. One pass decides each slot's validity and counts its patient;
    // the loops work on local pointers, which the stores cannot alias.
    const std::int64_t limit = 4 * count + 1024;
    valid_.resize(static_cast<std::size_t>(count));
    unsigned char* valid = valid_.data();
    std::fill(counts_.begin(), counts_.end(), 0);
    std::uint32_t* counts = counts_.data();
    std::size_t countsSize = counts_.size();
    bool dense = true;
    std::int64_t kept = 0, hi = -1;
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned char* p = base + i * kSize;
        // Kept whatever its version: a test never leaves its patient's record.
        const unsigned char v = written(p) ? 1 : 0;
        valid[i] = v;
        if (!v) continue;
        ++kept;
        if (!dense) continue;
        const std::int32_t patientId = getI32(base + i * kSize);
        if (patientId < 0 || patientId >= limit) {
            dense = false;
            continue;
        }
        if (static_cast<std::size_t>(patientId) + 1 >= countsSize) {
            counts_.resize(std::max<std::size_t>(2 * countsSize, static_cast<std::size_t>(patientId) + 2), 0);
            counts = counts_.data();
            countsSize = counts_.size();
        }
        ++counts[patientId + 1];
        hi = std::max<std::int64_t>(hi, patientId);
    }
    validCount_ = static_cast<std::size_t>(kept);
    byPatient_.resize(validCount_);
    if (kept == 0) {
        start_.clear();
        keys_.clear();
        minId_ = 0;
        maxId_ = -1;
        return;
    }
    if (!dense) {
        groupSparse(count);
        return;
    }
    keys_.clear();
    minId_ = 0;
    maxId_ = hi;
    start_.assign(counts_.begin(), counts_.begin() + (hi + 2));
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    // counts_ becomes the write position of each patient.
    std::copy(start_.begin(), start_.end() - 1, counts_.begin());
    std::uint32_t* out = byPatient_.data();
    for (std::int64_t i = 0; i < count; ++i)
        if (valid[i]) out[counts[getI32(base + i * kSize)]++] = static_cast<std::uint32_t>(i);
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

std::pair<const std::uint32_t*, const std::uint32_t*> TestCache::runOf(std::int32_t patientId) const {
    if (patientId < minId_ || patientId > maxId_) return {nullptr, nullptr};
    const auto key = static_cast<std::size_t>(static_cast<std::int64_t>(patientId) - minId_);
    if (!start_.empty()) return {byPatient_.data() + start_[key], byPatient_.data() + start_[key + 1]};
    const auto range = std::equal_range(keys_.begin(), keys_.end(), static_cast<std::uint32_t>(key));
    return {byPatient_.data() + (range.first - keys_.begin()), byPatient_.data() + (range.second - keys_.begin())};
}

std::size_t TestCache::countOf(std::int32_t patientId) const {
    const auto [first, last] = runOf(patientId);
    std::size_t n = first ? static_cast<std::size_t>(last - first) : 0;
    for (const TestRecord& t : added_) {
        if (t.patientId != patientId) continue;
        const bool known = first && std::any_of(first, last, [&](std::uint32_t slot) {
                               return static_cast<std::int32_t>(slot) == t.testId;
                           });
        if (!known) ++n;
    }
    return n;
}

std::vector<TestRecord> TestCache::testsOf(std::int32_t patientId) const {
    std::vector<TestRecord> out;
    const auto [first, last] = runOf(patientId);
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
