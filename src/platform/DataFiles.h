// File-system helpers for the data folder: names resolved the way Windows
// resolves them, file identity for change detection, copies and whole-file
// replacement through a temporary file.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace torv {

// The platform's path separator as a string.
const std::string& pathSeparator();
// folder + name, adding a separator when `folder` does not end in one.
std::string joinPath(const std::string& folder, const std::string& name);
// The program's data file `suffix` ("-pat.dat") in `dataFolder`, which ends
// with the separator: every data file is named after the program.
std::string dataFilePath(const std::string& dataFolder, const std::string& suffix);
// The folder with a trailing separator.
std::string withTrailingSeparator(std::string folder);

// `path` when it exists; otherwise, when its folder holds exactly one entry of
// the same name in another letter case (ASCII case folding), that entry's path;
// otherwise `path` unchanged. Reading and writing both go through this, so an
// upgraded folder's "torv-ir.dat" is the file the program uses.
std::string resolveCase(const std::string& path);

// Identity of a file's content as far as the file system tells: modification
// time in nanoseconds, size, device and inode. Two loads see a change when any
// of these differ.
struct FileStamp {
    std::int64_t mtimeNs = 0;
    std::int64_t size = -1;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Taken less than a second after the file's last change: a rewrite within
    // the file system's timestamp granularity (a scheduler tick, a network
    // client's attribute cache) could leave every field as it is.
    bool unsure = false;
    bool operator==(const FileStamp& o) const {
        return mtimeNs == o.mtimeNs && size == o.size && device == o.device && inode == o.inode;
    }
    // Whether a file stamped `now` is certainly unchanged since this stamp.
    bool provesUnchanged(const FileStamp& now) const { return !unsure && *this == now; }
};
// Stamp of the (case-resolved) path; nothing when it cannot be read.
std::optional<FileStamp> fileStamp(const std::string& path);

bool fileExists(const std::string& path);  // case-resolved
bool removeFile(const std::string& path);  // case-resolved; true when gone
// Copies `from` to `to` through a temporary file renamed into place.
// With overwrite false an existing target is left alone (and true is returned).
bool copyFile(const std::string& from, const std::string& to, bool overwrite = true);
// Renames the entry at `path` (any kind) to the first free name `path` + ".N";
// the new name, or empty when it could not be moved.
std::string moveAside(const std::string& path);
// Makes `backup` hold `content`, verified by reading it back. A regular file
// there holding exactly `content` is an earlier run's copy and is kept; any
// other entry under the name is moved aside (never overwritten).
struct BackupResult {
    bool ok = false;
    std::string movedAside;  // where a foreign entry went, or empty
};
BackupResult keepBackup(const std::vector<unsigned char>& content, const std::string& backup);
// Temporary files of our own naming ("NAME.tmp-XXXXXX", "NAME.new-XXXXXX")
// in `folder` that a crash left behind: regular, unchanged for at least
// `minimumAgeSeconds`, and held by no lock. The remove function deletes them
// and says how many went.
std::vector<std::string> staleTemporaries(const std::string& folder, std::int64_t minimumAgeSeconds = 10);
int removeStaleTemporaries(const std::string& folder, std::int64_t minimumAgeSeconds = 10);
// Replaces the file at `path` with `data`: temporary file in the same folder,
// flushed, renamed over the target.
bool writeFileAtomic(const std::string& path, const std::vector<unsigned char>& data);
// Whole content of a regular file as large as it was when opened, or nothing
// (a folder, FIFO or device included: those are never read); `why` then
// tells the reason in words.
std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path, std::string* why = nullptr);
// The reason, in words, why a file of this st_mode is not read as data.
std::string notRegularReason(unsigned mode);

// Little-endian helpers for record buffers.
inline std::int32_t getI32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}
inline void putI32(unsigned char* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    p[0] = u & 0xFF; p[1] = (u >> 8) & 0xFF; p[2] = (u >> 16) & 0xFF; p[3] = (u >> 24) & 0xFF;
}
// Inline: a patient record holds seven of them, read for every patient on each load.
inline double getF64(const unsigned char* p) {
    std::uint64_t u = 0;
    if constexpr (std::endian::native == std::endian::little) std::memcpy(&u, p, sizeof u);
    else
        for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}
void putF64(unsigned char* p, double v);

}  // namespace torv
