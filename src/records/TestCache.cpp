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
    prev_.clear();
    last_.clear();
    countsReady_ = false;
    sparseIds_.clear();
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
    countsReady_ = false;
    const std::int64_t oldSlots = slots_;
    slots_ = count;
    added_.clear();
    stamp_ = stamp;
    // Another copy usually added a test or saved one in place: patch the index
    // for the slots that differ instead of regrouping every test.
    if (validCount_ > 0 && patch(spareBuffer_, oldSlots)) return true;
    rebuild();
    return true;
}

void TestCache::link(std::uint32_t key, std::uint32_t slot) {
    std::uint32_t& last = last_[key];
    if (last == kNone || last < slot) {  // the usual case: a test added at the end
        prev_[slot] = last;
        last = slot;
        return;
    }
    std::uint32_t at = last;
    while (prev_[at] != kNone && prev_[at] > slot) at = prev_[at];
    prev_[slot] = prev_[at];
    prev_[at] = slot;
}

bool TestCache::patch(const Bytes& old, std::int64_t oldSlots) {
    if (!sparseIds_.empty() || slots_ < oldSlots) return false;  // sparse ids or a shrunk file
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    prev_.resize(static_cast<std::size_t>(slots_));
    // A slot that became valid joins its patient's chain at once; any other
    // change (a test gone or moved to another patient) makes the caller rebuild.
    auto consider = [&](std::int64_t i, bool wasValid) {
        const bool now = valid(buffer_.data(), i);
        const std::int32_t patientId = getI32(buffer_.data() + 4 + i * kSize);
        if (wasValid) return now && patientId == getI32(old.data() + 4 + i * kSize);
        if (!now) return true;
        if (patientId < 0 || patientId > maxId_ + 1024) return false;
        if (static_cast<std::size_t>(patientId) >= last_.size()) last_.resize(static_cast<std::size_t>(patientId) + 1, kNone);
        link(static_cast<std::uint32_t>(patientId), static_cast<std::uint32_t>(i));
        ++validCount_;
        maxId_ = std::max<std::int64_t>(maxId_, patientId);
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
                !consider(i, valid(old.data(), i)))
                return false;
    }
    for (std::int64_t i = oldSlots; i < slots_; ++i)
        if (!consider(i, false)) return false;
    return true;
}

void TestCache::rebuild() {
    const std::int64_t count = slots_;
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    const unsigned char* base = buffer_.data() + 4;
    // Ids are handed out in sequence: last_ indexed by id over 0 .. limit, else
    // the sparse way. One pass in file order links each valid slot behind its
    // patient's previous one; the loop works on local pointers, which the
    // stores cannot alias, and does nothing else per slot.
    const std::uint64_t limit = static_cast<std::uint64_t>(4 * count + 1024);
    prev_.resize(static_cast<std::size_t>(count));
    sparseIds_.clear();
    // Sized for the ids seen last time; grown by doubling while ids appear.
    last_.assign(std::max<std::size_t>(last_.size(), 1024), kNone);
    std::uint32_t* prev = prev_.data();
    std::uint32_t* last = last_.data();
    std::size_t lastSize = last_.size();
    std::int64_t kept = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned char* p = base + i * kSize;
        // Kept whatever its version: a test never leaves its patient's record.
        if (!written(p)) continue;
        ++kept;
        // Unsigned: a negative id is out of range as well.
        const auto patientId = static_cast<std::uint32_t>(getI32(p));
        if (patientId >= lastSize) {
            if (patientId >= limit) {
                groupSparse(count);
                return;
            }
            last_.resize(std::max<std::size_t>(2 * lastSize, static_cast<std::size_t>(patientId) + 1), kNone);
            last = last_.data();
            lastSize = last_.size();
        }
        prev[i] = last[patientId];
        last[patientId] = static_cast<std::uint32_t>(i);
    }
    validCount_ = static_cast<std::size_t>(kept);
    // The highest id with a test, found once here instead of in the loop.
    std::int64_t hi = static_cast<std::int64_t>(last_.size()) - 1;
    while (hi >= 0 && last_[static_cast<std::size_t>(hi)] == kNone) --hi;
    last_.resize(static_cast<std::size_t>(hi + 1));
    maxId_ = hi;
}

// Negative or widely spread ids: sort (id, slot) pairs, the slot keeping file order.
void TestCache::groupSparse(std::int64_t slots) {
    constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
    const unsigned char* base = buffer_.data() + 4;
    std::vector<std::uint64_t> pairs;
    for (std::int64_t i = 0; i < slots; ++i)
        if (written(base + i * kSize))
            pairs.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(getI32(base + i * kSize)) - INT32_MIN)
                                << 32 |
                            static_cast<std::uint64_t>(i));
    std::sort(pairs.begin(), pairs.end());
    last_.clear();
    for (const std::uint64_t pair : pairs) {
        const auto id = static_cast<std::int32_t>(static_cast<std::int64_t>(pair >> 32) + INT32_MIN);
        const auto slot = static_cast<std::uint32_t>(pair);
        if (sparseIds_.empty() || sparseIds_.back() != id) {
            sparseIds_.push_back(id);
            last_.push_back(kNone);
        }
        prev_[slot] = last_.back();
        last_.back() = slot;
    }
    validCount_ = pairs.size();
    maxId_ = sparseIds_.back();
}

std::uint32_t TestCache::keyOf(std::int32_t patientId) const {
    if (sparseIds_.empty())
        return patientId >= 0 && static_cast<std::size_t>(patientId) < last_.size() ? static_cast<std::uint32_t>(patientId)
                                                                                   : kNone;
    const auto at = std::lower_bound(sparseIds_.begin(), sparseIds_.end(), patientId);
    return at != sparseIds_.end() && *at == patientId ? static_cast<std::uint32_t>(at - sparseIds_.begin()) : kNone;
}

void TestCache::countAll() const {
    counts_.assign(last_.size(), 0);
    if (sparseIds_.empty()) {
        constexpr auto kSize = static_cast<std::int64_t>(TestRecord::kSize);
        const unsigned char* base = buffer_.data() + 4;
        std::uint32_t* counts = counts_.data();
        const std::size_t size = counts_.size();
        // Every valid slot of a dense index has its id below last_.size().
        for (std::int64_t i = 0; i < slots_; ++i) {
            const unsigned char* p = base + i * kSize;
            const auto id = static_cast<std::uint32_t>(getI32(p));
            if (id < size && written(p)) ++counts[id];
        }
    } else {
        for (std::size_t key = 0; key < last_.size(); ++key)
            for (std::uint32_t s = last_[key]; s != kNone; s = prev_[s]) ++counts_[key];
    }
    countsReady_ = true;
}

std::size_t TestCache::countOf(std::int32_t patientId) const {
    const std::uint32_t key = keyOf(patientId);
    if (!countsReady_) countAll();
    std::size_t n = key != kNone ? counts_[key] : 0;
    for (const TestRecord& t : added_) {
        if (t.patientId != patientId) continue;
        bool known = false;
        if (key != kNone)
            for (std::uint32_t s = last_[key]; s != kNone && !known; s = prev_[s])
                known = static_cast<std::int32_t>(s) == t.testId;
        if (!known) ++n;
    }
    return n;
}

std::vector<TestRecord> TestCache::testsOf(std::int32_t patientId) const {
    std::vector<TestRecord> out;
    if (const std::uint32_t key = keyOf(patientId); key != kNone) {
        // The chain runs from the last slot back to the first.
        for (std::uint32_t s = last_[key]; s != kNone; s = prev_[s]) out.push_back(slot(s));
        std::reverse(out.begin(), out.end());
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
