// Every valid record of the tests file, grouped by patient and kept in file
// order within a patient. One instance serves all patients of a document; it
// rereads the file only when the file's stamp changed since the last read.
#pragma once

#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "platform/Ports.h"
#include "records/TestRecord.h"

namespace torv {

class VersionLookup;

// Leaves new elements uninitialised: buffers the next read or pass fills
// whole need no zeroing of megabytes first.
template <class T>
struct DefaultInit : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInit<U>;
    };
    DefaultInit() = default;
    template <class U>
    DefaultInit(const DefaultInit<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};

class TestCache {
public:
    using Bytes = std::vector<unsigned char, DefaultInit<unsigned char>>;

    TestCache(Env env, const VersionLookup* versions);

    // Rereads the tests file when it changed. A read that fails (the retry was
    // cancelled) keeps the records the cache had and tries again next time.
    void refresh();
    // Copies of one patient's tests in testId order.
    std::vector<TestRecord> testsOf(std::int32_t patientId) const;
    // How many tests testsOf() gives, without copying them.
    std::size_t countOf(std::int32_t patientId) const;
    // Times refresh() looked at the file (a listing of every patient looks once).
    std::uint64_t refreshes() const { return refreshes_; }
    // A test just added: visible at once, reread with the file next time.
    void add(const TestRecord& test);

    std::size_t size() const { return validCount_ + added_.size(); }
    // Highest patientId of any cached test, or -1.
    std::int32_t maxPatientId() const;
    std::string path() const;
    const Env& env() const { return env_; }
    const VersionLookup* versions() const { return versions_; }
    const std::optional<FileStamp>& stamp() const { return stamp_; }
    // Whether the last look found the file unreadable (the reason was shown).
    bool unreadable() const { return failedStamp_.has_value(); }

private:
    TestRecord slot(std::uint32_t index) const;
    // `unsure`: the file's stamp is unchanged but too recent to prove it.
    bool reread(bool unsure = false);
    void clear();
    bool valid(const unsigned char* data, std::int64_t slot) const;
    // Index rebuilt from scratch over buffer_.
    void rebuild();
    // Index patched for the slots that changed since the last read; false when
    // the change is not one of new tests only (the caller then rebuilds).
    bool patch(const Bytes& old, std::int64_t oldSlots);
    void groupSparse(std::int64_t slots);
    // Links a newly valid slot into its patient's chain, in file order.
    void link(std::uint32_t key, std::uint32_t slot);
    // Where last_ holds a patient, or kNone.
    std::uint32_t keyOf(std::int32_t patientId) const;

    static constexpr std::uint32_t kNone = UINT32_MAX;

    Env env_;
    const VersionLookup* versions_;
    std::optional<FileStamp> stamp_;
    // The file content is kept and records are decoded when asked for: a
    // reread then costs one read and one pass over the patient numbers.
    Bytes buffer_;
    // Each patient's tests form a chain through prev_ from its last slot back
    // to its first, so one pass in file order builds the index with writes
    // that run along the file (no second, scattering pass over all slots).
    // Ids are handed out in sequence, so last_ is indexed by the id itself;
    // ids too far apart for that are looked up in sparseIds_ by halving.
    // One word per patient keeps last_, which that pass reads at random, small
    // enough for the CPU's caches; a count walks the patient's chain.
    std::vector<std::uint32_t, DefaultInit<std::uint32_t>> prev_;  // per valid slot: the patient's previous slot
    std::vector<std::uint32_t> last_;  // per patient key: its highest slot, or kNone
    std::vector<std::int32_t> sparseIds_;  // sparse ids only: the id of last_[k]
    // Tests per key, counted in one pass over the file when first asked for
    // (a listing asks for every patient; walking each chain reads at random).
    mutable std::vector<std::uint32_t> counts_;
    mutable bool countsReady_ = false;
    void countAll() const;
    std::int64_t maxId_ = -1;
    std::size_t validCount_ = 0;
    // A reread fills these and swaps them in only when it succeeded.
    Bytes spareBuffer_;
    std::int64_t slots_ = 0;  // whole slots in buffer_
    std::vector<TestRecord> added_;
    OpenError failure_ = OpenError::None;  // of the last open
    std::optional<FileStamp> failedStamp_;  // the file as it was when it could not be read
    std::chrono::steady_clock::time_point lastRead_{};
    std::uint64_t refreshes_ = 0;
};

}  // namespace torv
