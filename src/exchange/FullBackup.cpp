/*
 * Packs the data files into a tar archive in the ustar format and restores such an archive into an
 * empty data folder. Writing goes file by file: a header block, the content, then zeros up to the
 * next full block. Restoring first walks all headers through readEntries and refuses the archive
 * at the first thing out of place, so no data file is touched until the whole archive has been
 * checked. Both directions move content through copyRange and AtomicOutput, and agree on the names
 * through the same tables.
 */
#include "exchange/FullBackup.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "exchange/AtomicOutput.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "platform/Numbers.h"
#include "records/REDURAri.h"

namespace torv {

namespace {

constexpr char kCaption[] = "TORV";
constexpr std::size_t kBlock = 512;

// The first name is the patient file. readEntries requires it and restoreFullBackup writes it
// last, so it must stay at index 0.
const char* const kFirstFiles[] = {"TORV-pat.dat", "TORV-pat.an", "TORV-tst.dat"};
const char* const kSectionNames[] = {"ir", "dr", "pa", "fr", "qu", "vir", "vdr"};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The section files in their written order.
std::vector<std::string> sectionFiles() {
    std::vector<std::string> names;
    for (const char* s : kSectionNames) {
        names.push_back(std::string("TORV-") + s + ".dat");
        names.push_back(std::string("TORV-") + s + "-rt.dat");
    }
    return names;
}

bool isStandardSetName(const std::string& name) {
    const std::string l = lower(name);
    // Eleven characters are the six of the prefix, one free character and the four of ".cfg", as
    // in TORV-c1.cfg.
    return l.size() == 11 && (l.compare(0, 6, "torv-c") == 0 || l.compare(0, 6, "torv-r") == 0) &&
           l.compare(7, 4, ".cfg") == 0 && l[6] != '/' && l[6] != '\0';
}

// Whether `name` is one the backup writes (names compared without case).
bool isBackupName(const std::string& name) {
    // A name with a path separator is refused, so a restored entry cannot land outside the data
    // folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    const std::string l = lower(name);
    for (const char* f : kFirstFiles)
        if (l == lower(f)) return true;
    for (const std::string& f : sectionFiles())
        if (l == lower(f)) return true;
    return isStandardSetName(name);
}

// Fills the field from its right end with leading zeros: 0644 in a width of 8 becomes 0000644 and
// a NUL. The value must fit into width - 1 digits, since higher ones are dropped.
void putOctal(char* field, std::size_t width, unsigned long long value) {
    // width - 1 octal digits and a NUL.
    field[width - 1] = '\0';
    for (std::size_t i = width - 1; i-- > 0;) {
        field[i] = static_cast<char>('0' + (value & 7));
        value >>= 3;
    }
}

unsigned checksum(const unsigned char* h) {
    unsigned sum = 0;
    // The checksum's own eight bytes count as spaces, so the sum is the same before and after it
    // is stored.
    for (std::size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : h[i];
    return sum;
}

std::vector<unsigned char> header(const std::string& name, unsigned long long size, long long mtime) {
    std::vector<unsigned char> h(kBlock, 0);
    char* c = reinterpret_cast<char*>(h.data());
    std::memcpy(c, name.data(), std::min<std::size_t>(name.size(), 100));
    putOctal(c + 100, 8, 0644);
    putOctal(c + 108, 8, 0);
    putOctal(c + 116, 8, 0);
    putOctal(c + 124, 12, size);
    putOctal(c + 136, 12, static_cast<unsigned long long>(std::max<long long>(mtime, 0)));
    c[156] = '0';
    // Six bytes, so the NUL that ends the magic is copied too.
    std::memcpy(c + 257, "ustar", 6);
    std::memcpy(c + 263, "00", 2);
    // Must come after every other field is set, as the sum covers the whole block. The width of 7
    // gives six digits and a NUL; the space after them fills the eighth byte.
    putOctal(c + 148, 7, checksum(h.data()));
    c[155] = ' ';
    return h;
}

// Accepts leading spaces, then octal digits, then only spaces or NULs. A field without a digit is
// refused rather than read as zero.
bool readOctal(const unsigned char* field, std::size_t width, unsigned long long& value) {
    value = 0;
    std::size_t i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool any = false;
    for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
        value = value * 8 + static_cast<unsigned>(field[i] - '0');
        any = true;
        // Stops far below the range of 64 bits, so neither this value nor the offsets calculated
        // from it can overflow.
        if (value > (1ULL << 40)) return false;
    }
    for (; i < width; ++i)
        if (field[i] != ' ' && field[i] != '\0') return false;
    return any;
}

struct Entry {
    std::string name;
    std::int64_t offset = 0;  // of the data
    std::int64_t size = 0;
};

// Every entry, checked; false for anything the backup does not write.
bool readEntries(LockedFile& file, std::vector<Entry>& entries) {
    const std::int64_t total = file.size();
    if (total < 0) return false;
    std::set<std::string> seen;
    std::int64_t at = 0;
    unsigned char h[kBlock];
    while (true) {
        // Running out of file before a zero block means the archive was cut short, so it is
        // refused.
        if (at + static_cast<std::int64_t>(kBlock) > total) return false;  // no end blocks
        if (!file.readAt(at, h, kBlock)) return false;
        if (std::all_of(h, h + kBlock, [](unsigned char b) { return b == 0; })) break;
        unsigned long long stored = 0, size = 0;
        if (!readOctal(h + 148, 8, stored) || stored != checksum(h)) return false;
        if (std::memcmp(h + 257, "ustar", 5) != 0) return false;
        if (h[156] != '0' && h[156] != '\0') return false;  // regular files only
        if (h[345] != '\0') return false;                   // no prefix: plain names
        const std::string name(reinterpret_cast<const char*>(h),
                               strnlen(reinterpret_cast<const char*>(h), 100));
        // Names are compared in lower case, so two entries differing only in case count as
        // duplicates; they could end up in the same file.
        if (!isBackupName(name) || !seen.insert(lower(name)).second) return false;
        if (!readOctal(h + 124, 12, size)) return false;
        const std::int64_t data = at + static_cast<std::int64_t>(kBlock);
        // The content must lie wholly inside the archive, so that copyRange can later read it in
        // full.
        if (data + static_cast<std::int64_t>(size) > total) return false;
        entries.push_back({name, data, static_cast<std::int64_t>(size)});
        // Steps over the content and its padding: a size of 1000 takes two blocks, 1024 bytes.
        at = data + static_cast<std::int64_t>((size + kBlock - 1) / kBlock * kBlock);
    }
    return seen.count(lower(kFirstFiles[0])) == 1;
}

// Copies in pieces of at most 1 MiB, so a large file is never held in memory whole. AtomicOutput's
// write returns nothing, so failed() is asked after each piece to stop early.
bool copyRange(LockedFile& from, std::int64_t offset, std::int64_t size, AtomicOutput& out) {
    std::vector<unsigned char> buffer(1 << 20);
    while (size > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size, static_cast<std::int64_t>(buffer.size())));
        if (!from.readAt(offset, buffer.data(), n)) return false;
        out.write(buffer.data(), n);
        if (out.failed()) return false;
        offset += static_cast<std::int64_t>(n);
        size -= static_cast<std::int64_t>(n);
    }
    return true;
}

}  // namespace

std::vector<std::string> fullBackupFiles(const std::string& dataFolder) {
    std::vector<std::string> names;
    auto present = [&](const std::string& name) { return fileExists(joinPath(dataFolder, name)); };
    for (const char* f : kFirstFiles)
        if (present(f)) names.push_back(f);
    for (const std::string& f : sectionFiles())
        if (present(f)) names.push_back(f);
    std::vector<std::string> sets;
    if (DIR* dir = ::opendir(dataFolder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (isStandardSetName(e->d_name)) sets.push_back(e->d_name);
        ::closedir(dir);
    }
    // The folder is read in no fixed order; sorting gives the same archive order each time.
    std::sort(sets.begin(), sets.end());
    names.insert(names.end(), sets.begin(), sets.end());
    return names;
}

// Writes the files and the end mark but does not commit; that is left to the caller. A listed file
// that cannot be opened or read makes the whole backup fail.
bool writeFullBackup(const Env& env, const std::vector<std::string>& files, AtomicOutput& out) {
    for (const std::string& name : files) {
        LockedFile file;
        const std::string path = joinPath(env.dataFolder, name);
        if (!OpenWithRetry(file, path, OpenMode::ReadDenyWrite, env.ui, env.clock)) return false;
        const std::int64_t size = file.size();
        const auto stamp = fileStamp(file.path());
        if (size < 0) return false;
        const auto h = header(name, static_cast<unsigned long long>(size),
                              stamp ? stamp->mtimeNs / 1000000000 : 0);
        out.write(h.data(), h.size());
        if (!copyRange(file, 0, size, out)) return false;
        // Zeros needed to reach a full block: a size of 1000 needs 24, and 512 needs none thanks
        // to the outer remainder.
        const std::size_t pad = static_cast<std::size_t>((kBlock - size % kBlock) % kBlock);
        out.write(std::vector<unsigned char>(pad, 0).data(), pad);
        file.close();
        if (env.ui) env.ui->stepProgress();
    }
    // Two zero blocks mark the end of a tar archive; readEntries stops at the first of them.
    const std::vector<unsigned char> end(2 * kBlock, 0);
    out.write(end.data(), end.size());
    return !out.failed();
}

bool looksLikeFullBackup(const std::string& path) {
    LockedFile file;
    if (file.tryOpen(path, OpenMode::ReadDenyWrite) != OpenError::None) return false;
    unsigned char h[kBlock];
    // Only the first block is looked at, so a match says little about the rest; the full check is
    // left to readEntries.
    return file.readUpTo(0, h, kBlock) == static_cast<std::int64_t>(kBlock) &&
           std::memcmp(h + 257, "ustar", 5) == 0;
}

ImportOutcome restoreFullBackup(REDURAri& document, const std::string& path) {
    const Env& env = document.env();
    Ui* ui = env.ui;
    auto say = [&](const std::string& text, Icon icon) {
        if (ui) ui->message(text, kCaption, icon, Buttons::Ok);
    };
    LockedFile archive;
    if (!OpenWithRetry(archive, path, OpenMode::ReadDenyWrite, ui, env.clock)) return ImportOutcome::Cancelled;
    std::vector<Entry> entries;
    if (!readEntries(archive, entries)) {
        say("The file does not appear to be a valid TORV backup.", Icon::Error);
        return ImportOutcome::Refused;
    }
    if (!document.ReloadIfChanged()) return ImportOutcome::Cancelled;
    document.testCache().refresh();
    // A restore replaces files and merges nothing, so it is refused as soon as one patient or test
    // exists.
    if (!document.patients().empty() || document.testCache().size() != 0) {
        say(kRestoreNotEmptyText, Icon::Error);
        return ImportOutcome::Refused;
    }

    // The patient file's lock keeps another copy from loading a half-restored folder.
    LockedFile guard;
    if (!OpenWithRetry(guard, document.patientFilePath(), OpenMode::ReadWriteExclusive, ui, env.clock))
        return ImportOutcome::Cancelled;
    // Moves the patient file to the end and keeps the others in order. Its commit puts a new file
    // in place of the one locked above, so the lock covers the folder only until then.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const Entry& e) { return lower(e.name) != lower(kFirstFiles[0]); });
    for (const Entry& e : entries) {
        AtomicOutput out;
        const std::string target = resolveCase(joinPath(env.dataFolder, e.name));
        // Each file is replaced only after its content was copied whole; a failure leaves this
        // target as it was and ends the restore.
        if (!out.open(target) || !copyRange(archive, e.offset, e.size, out) || !out.commit()) {
            say("Error writing file: " + target, Icon::Error);
            return ImportOutcome::Refused;
        }
    }
    guard.close();
    if (!document.ReloadIfChanged()) return ImportOutcome::Refused;
    document.testCache().refresh();
    document.setPatientListChanged(true);
    if (ui) ui->refreshAllViews();
    say(formatC("The full backup was restored: %d patients, %d tests.",
                static_cast<int>(document.patients().size()),
                static_cast<int>(document.testCache().size())),
        Icon::Information);
    return ImportOutcome::Imported;
}

}  // namespace torv
