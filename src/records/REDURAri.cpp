/*
 * Keeps the patient list in memory in step with a file that other copies of the program may
 * change, and runs the commands that edit patients and start tests. A command first calls
 * ReloadIfChanged, which compares file stamps and rereads the list under a lock if needed. Dialogs
 * then run with no lock on the patient file, and the result is written under a fresh exclusive
 * lock. The current patient is an index into the list, with -1 for none; since deletion only marks
 * a record and additions go to the end, list index and file position stay the same.
 */
#include "records/REDURAri.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/LockedFile.h"
#include "platform/Numbers.h"
#include "records/PatientFile.h"
#include "records/TestAdministrator.h"
#include "records/Vocabulary.h"

namespace torv {

namespace {

constexpr char kCaption[] = "TORV";
constexpr char kOpenFailed[] = "Error opening patient data file.";
constexpr std::int64_t kRecordSize = PatientFile::kRecordSize;
constexpr std::int64_t kCountAt = PatientFile::kCountOffset;
constexpr std::int64_t kChangesAt = PatientFile::kChangesOffset;

// Read in blocks through one cache-sized buffer: the file is read on every
// change, and a buffer the size of the file costs more in fresh pages than
// the few extra reads do.
constexpr std::int64_t kBlockRecords = 256;
// A list decodes on one more thread per this many records, up to kMaxParts in all.
constexpr std::int64_t kParallelRecords = 4096;
constexpr std::int64_t kMaxParts = 4;

// Holds at most kBlockRecords records, so 256 or more need 256 * 367 + 1 = 93953 bytes. The extra
// byte keeps the size above zero for an empty list. The contents start out uninitialised.
std::unique_ptr<unsigned char[]> blockBuffer(std::int64_t records) {
    return std::unique_ptr<unsigned char[]>(
        new unsigned char[static_cast<std::size_t>(std::min(records, kBlockRecords) * kRecordSize + 1)]);
}

// Whether the first `records` records of the open file are `expected`'s.
bool sameRecords(LockedFile& file, std::int64_t records, const std::vector<unsigned char>& expected) {
    // expected is addressed with the file's own offsets, header included, so it must reach the end
    // of the last record before anything is compared.
    if (static_cast<std::int64_t>(expected.size()) < PatientFile::recordOffset(records)) return false;
    const auto buffer = blockBuffer(records);
    for (std::int64_t first = 0; first < records; first += kBlockRecords) {
        // The last block may be shorter: 600 records are read as 256, 256 and 88.
        const auto bytes = static_cast<std::size_t>(std::min(kBlockRecords, records - first) * kRecordSize);
        const std::int64_t offset = PatientFile::recordOffset(first);
        // A short read counts as a difference, which sends the caller to decoding the file itself.
        if (file.readUpTo(offset, buffer.get(), bytes) != static_cast<std::int64_t>(bytes) ||
            std::memcmp(buffer.get(), expected.data() + offset, bytes) != 0)
            return false;
    }
    return true;
}

}  // namespace

REDURAri::REDURAri(Env env, const VersionLookup* versions, PatientFilePreload preload, bool readOnly)
    : env_(std::move(env)), versions_(versions ? versions : &anyVersion_), readOnly_(readOnly),
      preload_(std::move(preload)) {
    // The cache must exist before the first load, because readList puts its address into each
    // record.
    cache_ = std::make_unique<TestCache>(env_, versions_);
    ReloadIfChanged();
    // readList takes the preload when it runs; a load that ended earlier leaves it here, and it
    // must not serve a later one.
    preload_ = PatientFilePreload{};
}

REDURAri::~REDURAri() = default;

std::string REDURAri::dataPath(const std::string& name) const { return env_.dataFolder + name; }
std::string REDURAri::patientFilePath() const { return dataFilePath(env_.dataFolder, "-pat.dat"); }
std::string REDURAri::counterFilePath() const { return dataFilePath(env_.dataFolder, "-pat.an"); }
std::string REDURAri::testsFilePath() const { return dataFilePath(env_.dataFolder, "-tst.dat"); }

Answer REDURAri::say(const std::string& text, Icon icon, Buttons buttons) {
    return env_.ui->message(text, kCaption, icon, buttons);
}

// Returns false so that a caller can pass the failure on in one statement. fatal_ is set before
// endProgram, so ReloadIfChanged refuses further work should control come back.
bool REDURAri::fail(const std::string& text, const std::string& caption) {
    env_.ui->message(text, caption, Icon::Error, Buttons::Ok);
    fatal_ = true;
    env_.ui->endProgram(1);
    return false;
}

void REDURAri::refreshViews() {
    env_.ui->refreshAllViews();
}

void REDURAri::reportDamage(const std::string& text) {
    // The set remembers each text shown, so the same damage is not announced at every reload; a
    // message with different numbers counts as new.
    if (reported_.insert(text).second) say(text, Icon::Warning);
}

// True means the list may be used, false that the program is ending. Pointers into patients_ do
// not survive a call that loads the list again.
bool REDURAri::ReloadIfChanged() {
    if (fatal_) return false;
    const std::string path = patientFilePath();
    // A read-only document must not create the file, so a missing one simply means no patients.
    if (readOnly_ && !fileExists(path)) {
        patients_.clear();
        return true;
    }
    EnsureFileExists(path, 3, env_.ui);  // a failure shows up as the open failing below
    // This stamp only decides whether to read. The one that is kept is taken in loadLocked, under
    // the lock, since the file can still change before it is opened.
    const auto stamp = fileStamp(path);
    if (!stamp) return fail(kOpenFailed);
    const OpenMode mode = readOnly_ ? OpenMode::ReadDenyWrite : OpenMode::ReadWriteExclusive;
    LockedFile file;
    if (patientFileStamp_ && *stamp == *patientFileStamp_) {
        if (!patientFileStamp_->unsure) return true;
        // The stamp cannot prove it unchanged: read again, unless another copy
        // is at work on it right now; the next command looks again then.
        const OpenError probe = file.tryOpen(path, mode);
        if (probe == OpenError::Sharing) return true;
    }
    // A probe that succeeded has left the file open in the right mode, so it is not opened a
    // second time.
    if (!file.isOpen() && !OpenWithRetry(file, path, mode, env_.ui, env_.clock)) return fail(kOpenFailed);
    std::int32_t format = 0;
    // A format that cannot be read takes this path too, because loadLocked treats it as 0. A
    // negative one does not: it is reported as damage and nothing is rewritten.
    if (readOnly_ && (!file.readI32(PatientFile::kFormatOffset, format) || (format >= 0 && format < 3))) {
        // An upgrade is due: that one writes, under the exclusive lock.
        file.close();
        // Another copy can get in between the close and this open, so loadLocked reads the format
        // again instead of relying on the value above.
        if (!OpenWithRetry(file, path, OpenMode::ReadWriteExclusive, env_.ui, env_.clock)) return fail(kOpenFailed);
    }
    return loadLocked(file);
}

bool REDURAri::emptyBesideData(LockedFile& file) {
    if (file.size() >= PatientFile::kHeaderSize) return false;
    // The program creates the file with its whole header and publishes every
    // rewrite whole, so a shorter one in a folder that already holds tests or
    // handed out numbers is damage, never a new database.
    std::int32_t tests = 0, next = 0;
    // The first word of the tests file and of the counter file is the next number to hand out. A
    // missing or shorter file leaves 0, which says nothing against a new database.
    if (const auto t = readWholeFile(testsFilePath()); t && t->size() >= 4) tests = getI32(t->data());
    if (const auto c = readWholeFile(counterFilePath()); c && c->size() >= 4) next = getI32(c->data());
    return tests != 0 || next != 0;
}

// Expects the file open and locked by the caller and keeps it so throughout, so that header,
// records and stamp belong to the same state of the file.
bool REDURAri::loadLocked(LockedFile& file) {
    if (emptyBesideData(file))
        return fail("The patient data file " + file.path() + " is damaged: it holds " +
                    std::to_string(file.size()) +
                    " bytes, less than its header, although the folder holds tests or patient numbers. "
                    "Nothing was changed.");
    std::int32_t count = 0, format = 0;
    // A header cut short reads as zeros: an empty file of the oldest format.
    if (!file.readI32(kCountAt, count)) count = 0;
    if (!file.readI32(PatientFile::kFormatOffset, format)) format = 0;
    if (format > 3) return fail("Version incompatible with data files! Please update your software.", "Error");
    if (format < 0) {
        reportDamage(formatC("The patient data file has a damaged header (format %d). "
                             "The patient records are read as they are; the file header is left unchanged.",
                             format));
    } else if (format < 3) {
        if (!upgrade(file, format)) return false;
        // The upgrade may have rewritten the header, so the count read before it is no longer
        // relied on.
        if (!file.readI32(kCountAt, count)) count = 0;
    }
    if (!readList(file, count)) return fail(kOpenFailed);
    // Stamped under the lock, after our own writes: the next change is another writer's.
    patientFileStamp_ = fileStamp(file.path());
    // The selection is only an index, and the new list may be shorter or have that patient marked
    // deleted by another copy.
    if (currentPatient_ != -1 &&
        (currentPatient_ >= static_cast<int>(patients_.size()) ||
         patients_[static_cast<std::size_t>(currentPatient_)].deleted != 0)) {
        currentPatient_ = -1;
        patientListChanged_ = true;
        refreshViews();
    }
    return true;
}

// patients_ is replaced only after every record has been read; on failure the former list stays as
// it was.
bool REDURAri::readList(LockedFile& file, std::int32_t count) {
    const std::int64_t size = file.size();
    if (size < 0) return false;
    // A file of 2948 bytes holds (2948 - 12) / 367 = 8 records. A count of 5 uses five of them,
    // while 10 or -1 uses all eight and reports the damage.
    std::int64_t records = PatientFile::usableRecords(count, size);
    if (records != count) {
        reportDamage(formatC("The patient data file is damaged: it should hold %d patients but holds "
                             "%lld complete records. The complete records are used.",
                             count, static_cast<long long>(records)));
    }
    PatientFile::Decoded loaded;
    // Emptied whether or not it fits, so the preload can serve one load at most.
    PatientFilePreload preload = std::exchange(preload_, PatientFilePreload{});
    // The cheap comparisons of count and sizes come first; only when they agree are the record
    // bytes read and compared.
    if (preload.valid && preload.count == count && static_cast<std::int64_t>(preload.bytes.size()) == size &&
        static_cast<std::int64_t>(preload.records.size()) == records && sameRecords(file, records, preload.bytes)) {
        loaded.records = std::move(preload.records);
        loaded.firstDamaged = preload.firstDamaged;
        loaded.damagedCount = preload.damagedCount;
        // The preload was decoded without a document, so its records do not have the cache yet.
        for (PatientRecord& p : loaded.records) p.cache = cache_.get();
    } else {
        // Sized in full beforehand: the threads write through a plain pointer, each to its own
        // elements, so the vector must not grow while they run.
        loaded.records.resize(static_cast<std::size_t>(records));
        PatientRecord* list = loaded.records.data();
        struct Damage {
            // One of these per part lets the threads count damage without sharing a counter.
            long long first = -1, count = 0;
        };
        // Records first .. upto decoded in place, read through a buffer of their own.
        auto decodeRange = [&file, list, cache = cache_.get()](std::int64_t first, std::int64_t upto, Damage& damage) {
            const auto buffer = blockBuffer(upto - first);
            for (std::int64_t at = first; at < upto; at += kBlockRecords) {
                const std::int64_t n = std::min(kBlockRecords, upto - at);
                const auto bytes = static_cast<std::size_t>(n * kRecordSize);
                // A short read means the file no longer holds what its size promised, so the whole
                // load is given up.
                if (file.readUpTo(PatientFile::recordOffset(at), buffer.get(), bytes) != static_cast<std::int64_t>(bytes))
                    return false;
                for (std::int64_t i = 0; i < n; ++i) {
                    bool damaged = false;
                    PatientRecord& record = list[at + i];
                    PatientRecord::decodeInto(buffer.get() + i * kRecordSize, record, &damaged);
                    record.cache = cache;
                    if (damaged) {
                        if (damage.first < 0) damage.first = at + i;
                        ++damage.count;
                    }
                }
            }
            return true;
        };
        // Decoding costs several times the read: a large list is decoded in
        // parts at once, all but the first on threads (reads at offsets share
        // the file), up to kMaxParts and one part per kParallelRecords records.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // With four cores, 3000 records give one part, 10000 give two and 20000 give four.
        const auto parts = static_cast<std::size_t>(
            std::clamp<std::int64_t>(records / kParallelRecords, 1, std::min<std::int64_t>(kMaxParts, cores)));
        std::vector<std::int64_t> bounds(parts + 1);
        // Multiplying before dividing spreads the remainder and makes the last bound exactly
        // records: 13000 records in three parts give 0, 4333, 8666 and 13000.
        for (std::size_t k = 0; k <= parts; ++k) bounds[k] = records * static_cast<std::int64_t>(k) / static_cast<std::int64_t>(parts);
        std::vector<Damage> damage(parts);
        // An array of bool, not std::vector<bool>, whose packed bits would make threads that set
        // neighbouring results write to the same byte.
        std::unique_ptr<bool[]> read(new bool[parts]);
        std::vector<std::thread> helpers;
        std::size_t own = parts;  // parts from this one on are decoded here
        for (std::size_t k = 1; k < parts; ++k) {
            read[k] = false;
            try {
                // k is captured by value because the loop goes on changing it; the rest is
                // captured by reference and has to outlive the thread.
                helpers.emplace_back([&, k] { read[k] = decodeRange(bounds[k], bounds[k + 1], damage[k]); });
            } catch (const std::system_error&) {
                // If the thread for part 2 of 4 cannot be started, parts 2 and 3 are decoded below
                // along with part 0.
                own = k;  // no more threads to be had: the rest on this one
                break;
            }
        }
        bool allRead = decodeRange(bounds[0], bounds[1], damage[0]);
        for (std::size_t k = own; k < parts; ++k) allRead = decodeRange(bounds[k], bounds[k + 1], damage[k]) && allRead;
        // Joining comes before any return: the helpers still use these locals, and destroying a
        // joinable std::thread ends the program.
        for (std::thread& helper : helpers) helper.join();
        // Only parts below own had a thread to fill in read; the later ones are already counted in
        // allRead.
        for (std::size_t k = 1; k < own; ++k) allRead = allRead && read[k];
        if (!allRead) return false;
        // Parts are merged in file order, so the first index found is the lowest.
        for (const Damage& d : damage) {
            if (loaded.firstDamaged < 0) loaded.firstDamaged = d.first;
            loaded.damagedCount += d.count;
        }
    }
    patients_ = std::move(loaded.records);
    ++listLoads_;
    // firstDamaged counts from 0, the record number in the message from 1.
    if (loaded.damagedCount)
        reportDamage(formatC("%lld patient record(s) hold damaged values (the first is record %lld). "
                             "Values that cannot be read are shown as unknown.",
                             loaded.damagedCount, loaded.firstDamaged + 1));
    patientListChanged_ = true;
    return true;
}

// Returns a number not handed out before, or -1. The counter is raised under the exclusive lock
// before the number is returned, so two copies cannot draw the same one, and a number drawn for a
// cancelled entry is not used again.
std::int32_t REDURAri::NextPatientId() {
    const std::string path = counterFilePath();
    LockedFile file;
    bool scan = false;
    if (file.tryOpen(path, OpenMode::ReadWriteExclusive) != OpenError::None) {
        // Recreated counters start above every number already in the files.
        scan = !fileExists(path);
        if (!EnsureFileExists(path, 1, env_.ui)) return -1;
        if (!OpenWithRetry(file, path, OpenMode::ReadWriteExclusive, env_.ui, env_.clock)) return -1;
    }
    std::int32_t n = 0;
    // A counter too short to read says nothing about numbers already used, so it is treated like a
    // recreated one.
    if (!file.readI32(0, n)) scan = true;
    // The largest value wins: a stored 12 against a floor of 15 hands out 15 and stores 16.
    std::int64_t next = std::max<std::int64_t>({std::int64_t{n}, 0, std::int64_t{numberFloor(false)}});
    if (scan) next = std::max<std::int64_t>(next, numberFloor(true));
    // Stopping here keeps next + 1 within an int32.
    if (next >= INT32_MAX) return -1;
    if (!file.writeI32(0, static_cast<std::int32_t>(next + 1))) return -1;
    return static_cast<std::int32_t>(next);
}

// Returns the next test number, or -1 with the reason left in numberError_ for drawTestNumber to
// show.
std::int32_t REDURAri::NextTestId() {
    const std::string path = testsFilePath();
    LockedFile file;
    auto failed = [&](const std::string& why) {
        numberError_ = resolveCase(path) + ": " + why;
        return -1;
    };
    // The result of this first attempt is kept, since it supplies the reason if the retries fail
    // as well.
    const OpenError first = file.tryOpen(path, OpenMode::ReadWriteExclusive);
    if (first != OpenError::None) {
        if (!EnsureFileExists(path, 1, env_.ui)) return failed("the file could not be created");
        if (!OpenWithRetry(file, path, OpenMode::ReadWriteExclusive, env_.ui, env_.clock))
            return failed(first == OpenError::Sharing      ? "another copy of the program holds it"
                          : first == OpenError::Access     ? "access was denied"
                          : first == OpenError::NotRegular ? "it is not a regular file"
                                                           : "it could not be opened");
    }
    std::int32_t n = 0;
    if (!file.readI32(0, n)) n = 0;
    const std::int64_t size = file.size();
    if (size < 0) return failed(std::strerror(errno));
    // Slots already written past the count (a count lost to a crash) stay taken.
    const std::int64_t written = size > 4 ? (size - 4) / static_cast<std::int64_t>(TestRecord::kSize) : 0;
    const std::int64_t next = std::max<std::int64_t>({std::int64_t{n}, 0, written});
    if (next >= INT32_MAX) return failed("it holds the most tests a file can number");
    if (!file.writeI32(0, static_cast<std::int32_t>(next + 1))) return failed(std::strerror(errno));
    return static_cast<std::int32_t>(next);
}

// Shows the reason itself when no number can be had, so callers just stop on a negative result.
std::int32_t REDURAri::drawTestNumber() {
    const std::int32_t id = NextTestId();
    if (id < 0)
        say("Could not get a new test number (" + numberError_ + "). The test was not started.", Icon::Error);
    return id;
}

// On success the file stays open, so the caller can finish under the same lock and then close it.
// On failure it is closed before the message appears, so other copies are not locked out while the
// box waits for an answer.
bool REDURAri::writePatientFile(LockedFile& file, const char* failure, Icon icon,
                                const std::function<bool()>& write) {
    if (OpenWithRetry(file, patientFilePath(), OpenMode::ReadWriteExclusive, env_.ui, env_.clock) && write()) return true;
    file.close();
    say(failure, icon);
    return false;
}

// The index is not checked against the list, because AppendPatient writes one record past the
// stored count.
bool REDURAri::writeRecord(LockedFile& file, int index, const PatientRecord& record) {
    if (index < 0) return false;
    unsigned char bytes[PatientRecord::kSize];
    // Any byte that encode does not set goes to the file as 0 instead of leftover stack contents.
    std::memset(bytes, 0, sizeof bytes);
    record.encode(bytes);
    return file.writeAt(PatientFile::recordOffset(index), bytes, sizeof bytes);
}

bool REDURAri::SavePatient(LockedFile& file, int index) {
    if (index < 0 || index >= static_cast<int>(patients_.size())) return false;
    return writeRecord(file, index, patients_[static_cast<std::size_t>(index)]);
}

// The pointer leads into patients_, so it is good only until the list is reloaded or a patient is
// appended.
PatientRecord* REDURAri::GetCurrentPatient() {
    if (currentPatient_ < 0 || currentPatient_ >= static_cast<int>(patients_.size())) return nullptr;
    return &patients_[static_cast<std::size_t>(currentPatient_)];
}

// An index outside the list or of a deleted patient clears the selection, so callers need not
// check first.
void REDURAri::setCurrentPatient(int index) {
    if (index < 0 || index >= static_cast<int>(patients_.size()) ||
        patients_[static_cast<std::size_t>(index)].deleted != 0)
        index = -1;
    currentPatient_ = index;
}

void REDURAri::AddPatient() {
    if (!ReloadIfChanged()) return;
    // Drawn before the dialog opens, so cancelling leaves a gap in the numbers.
    const std::int32_t id = NextPatientId();
    if (id < 0) {
        say("Could not get a new patient number. The patient was not added.", Icon::Error);
        return;
    }
    PatientRecord record(id, *env_.clock);
    record.patientId = id;
    record.cache = cache_.get();
    if (!dialogs_->editPatient(record, PatientDialogMode::New)) return;
    // The dialog had the whole record to edit, so the number and the deleted mark are set again
    // afterwards.
    record.patientId = id;
    record.qwlType = qwlTypeIndex(record.qwlType);
    record.deleted = 0;
    const int index = AppendPatient(std::move(record));
    if (index < 0) return;
    setCurrentPatient(index);
    patientListChanged_ = true;
    refreshViews();
}

// Returns the new patient's index, or -1. quiet drops only the message about a failed write; a
// failed reread still ends the program through fail.
int REDURAri::AppendPatient(PatientRecord record, bool quiet) {
    record.cache = cache_.get();
    LockedFile file;
    std::int32_t count = 0, changes = 0;
    bool unchanged = false;
    // The count read here, not the list's size: another copy may have added
    // patients while the dialog was open. The record goes in before the count
    // covers it, so a crash never leaves the count ahead of the records.
    const auto write = [&] {
        if (!file.readI32(kCountAt, count) || count < 0 || !file.readI32(kChangesAt, changes)) return false;
        // Another copy changed the file since our last load: the list is reread below.
        unchanged = patientFileStamp_ && fileStamp(file.path()) == patientFileStamp_ &&
                    count == static_cast<std::int32_t>(patients_.size());
        // With a count of 7 the record goes to index 7 and is synced, and only then does the count
        // become 8. Until that moment the new record lies past the count and is ignored.
        return writeRecord(file, count, record) && file.sync() && file.writeI32(kCountAt, count + 1) &&
               file.writeI32(kChangesAt, changes + 1);
    };
    if (quiet) {
        if (!OpenWithRetry(file, patientFilePath(), OpenMode::ReadWriteExclusive, env_.ui, env_.clock) ||
            !write()) {
            file.close();
            return -1;
        }
    } else if (!writePatientFile(file, "Could not add patient to database.", Icon::Error, write)) {
        return -1;
    }
    // If nobody else wrote, the list has exactly count entries and the new record lands at index
    // count. Otherwise the records of other copies are missing from memory and the file is read
    // again, still under the lock.
    if (unchanged) {
        patients_.push_back(std::move(record));
    } else if (!readList(file, count + 1)) {
        file.close();
        fail(kOpenFailed);
        return -1;
    }
    patientFileStamp_ = fileStamp(file.path());
    file.close();
    patientListChanged_ = true;
    // count still holds the value from before the write, which is the index of the new record.
    return count;
}

void REDURAri::ModifyPatient() {
    if (!ReloadIfChanged()) return;
    PatientRecord* current = GetCurrentPatient();
    if (!current) return;
    // Edits go to a copy, so a cancelled dialog or a failed write leaves the list untouched.
    PatientRecord edited = *current;
    if (!dialogs_->editPatient(edited, PatientDialogMode::Modify)) return;
    // The number ties the patient to their tests, so whatever the dialog did to it is undone.
    edited.patientId = current->patientId;
    edited.qwlType = qwlTypeIndex(edited.qwlType);
    edited.TouchActivity(*env_.clock);
    LockedFile file;
    if (!writePatientFile(file, "Patient data not modified.", Icon::Error,
                          [&] { return writeRecord(file, currentPatient_, edited); }))
        return;
    // patientFileStamp_ stays at the last load, so the next ReloadIfChanged can notice this write
    // and anything another copy wrote while the dialog was open.
    file.close();
    *current = std::move(edited);
    patientListChanged_ = true;
    refreshViews();
}

// The record keeps its place in the file and only its mark changes, so the positions of all other
// patients stay valid.
void REDURAri::DeletePatient() {
    if (!ReloadIfChanged()) return;
    PatientRecord* current = GetCurrentPatient();
    if (!current) return;
    const std::string question =
        "Are you sure you want to delete the patient \"" + current->FullName() + "\" from the database?";
    if (say(question, Icon::Question, Buttons::YesNo) != Answer::Yes) return;
    // The mark goes on a copy first; the list follows only once the file has been written.
    PatientRecord marked = *current;
    marked.deleted = 1;
    LockedFile file;
    std::int32_t changes = 0;
    if (!writePatientFile(file, "Could not delete patient.", Icon::Error, [&] {
            return writeRecord(file, currentPatient_, marked) && file.readI32(kChangesAt, changes) &&
                   file.writeI32(kChangesAt, changes + 1);
        }))
        return;
    file.close();
    current->deleted = 1;
    currentPatient_ = -1;
    patientListChanged_ = true;
    refreshViews();
}

// Unlike ModifyPatient, this changes the list before the file, because SavePatient writes straight
// from the list. A failed write therefore leaves the new scores in memory.
void REDURAri::SaveQwlScores() {
    if (!ReloadIfChanged()) return;
    PatientRecord* current = GetCurrentPatient();
    if (!current) return;
    // The dialog edits copies, so cancelling changes nothing.
    SubtestScores scores = current->qwlScores;
    int type = qwlTypeIndex(current->qwlType);
    if (!dialogs_->editQwlScores(scores, type)) return;
    current->qwlScores = scores;
    current->qwlType = qwlTypeIndex(type);
    current->TouchActivity(*env_.clock);
    patientListChanged_ = true;
    refreshViews();
    LockedFile file;
    if (!writePatientFile(file, "Changes were not saved.", Icon::Information, [&] {
            // Runs once the file is open, so the stored time is that of the write and not of the
            // start of a wait for the lock.
            current->TouchActivity(*env_.clock);
            return SavePatient(file, currentPatient_);
        }))
        return;
    file.close();
    patientListChanged_ = true;
    refreshViews();
}

// May be null, in which case the test commands do nothing. Only the pointer is kept, so the object
// must outlive its use here.
void REDURAri::setAdministrator(TestAdministrator* administrator) { administrator_ = administrator; }

// Must be called before adding, modifying or scoring a patient, as those commands use dialogs_
// without checking it.
void REDURAri::setDialogs(RecordDialogs& dialogs) { dialogs_ = &dialogs; }

void REDURAri::BeginTest() {
    if (!ReloadIfChanged()) return;
    PatientRecord* patient = GetCurrentPatient();
    if (!patient || !administrator_) return;
    // Without a chosen version nothing is drawn or changed.
    const std::optional<std::int32_t> versionId = administrator_->chooseVersion();
    if (!versionId) return;
    BeginTestOfVersion(*versionId, false);
}

// Does not reload the list itself; BeginTest has just done so, and any other caller has to see to
// it that the list is current.
void REDURAri::BeginTestOfVersion(std::int32_t versionId, bool fast) {
    PatientRecord* patient = GetCurrentPatient();
    if (!patient || !administrator_) return;

    // Without a number nothing changes, the patient's activity included.
    const std::int32_t testId = drawTestNumber();
    if (testId < 0) return;
    patient->TouchActivity(*env_.clock);
    {
        TestRecord test;
        test.administered = OleDateTime(env_.clock->now());
        test.patientId = patient->patientId;
        test.testId = testId;
        test.versionId = versionId;
        test.sectionsCompleted = 0;
        test.mode = 2;
        bool added = false;
        // The first store adds the test to the patient; written to the file
        // first, so a failed write leaves no test in memory either.
        administrator_->begin(test, fast, [&](const TestRecord& t) {
            // Later stores only rewrite the test's record; adding it again would put the same test
            // in the list twice.
            if (added) return t.Save(env_);
            // AddTest changes memory before it saves, so this earlier Save is what stops a failed
            // write from reaching the list.
            if (!t.Save(env_)) return false;
            added = patient->AddTest(t);
            return added;
        });
    }
    patientListChanged_ = true;
    refreshViews();
}

// Only the patient's last test can be resumed, and only if it reports itself resumable.
void REDURAri::ResumeTest() {
    if (!ReloadIfChanged()) return;
    PatientRecord* patient = GetCurrentPatient();
    if (!patient || !administrator_) return;
    const int count = patient->TestCount();
    const TestRecord* last = count > 0 ? patient->GetTest(count - 1) : nullptr;
    if (!last || !last->IsResumable()) return;
    // Works on a copy, since last points into a list that any refresh during the test would
    // replace.
    TestRecord test = *last;
    const int before = test.sectionsCompleted;
    administrator_->resume(test, [&](const TestRecord& t) { return t.Save(env_); });
    // Every finished section already stored the record; a visit that
    // finished none has nothing new to write.
    if (test.sectionsCompleted != before) test.Save(env_);
    patient->TouchActivity(*env_.clock);
    patientListChanged_ = true;
    refreshViews();
}

// The number is passed as a callback, so one is drawn only when recordOral asks for it. The result
// tells whether the test was stored; the patient's activity is updated either way.
bool REDURAri::RecordOralTest(const OralEntry& entry) {
    if (!ReloadIfChanged()) return false;
    PatientRecord* patient = GetCurrentPatient();
    if (!patient || !administrator_) return false;
    TestRecord test;
    test.patientId = patient->patientId;
    // Written to the file before it joins the patient, as at Begin.
    const bool stored = administrator_->recordOral(
        test, entry, [this] { return drawTestNumber(); },
        [&](const TestRecord& t) { return t.Save(env_) && patient->AddTest(t); });
    patient->TouchActivity(*env_.clock);
    patientListChanged_ = true;
    refreshViews();
    return stored;
}

}  // namespace torv
