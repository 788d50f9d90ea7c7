/*
 * Reads, copies, backs up and replaces whole files, and clears away temporaries that were left
 * behind. Writing takes two steps: writeTemp fills and flushes a locked temporary beside the
 * target, then publish renames it into place, so a reader of the target sees old or new content
 * but no half-written mixture. copyFile, keepBackup and writeFileAtomic all follow that path,
 * after resolveCase has settled which spelling of the name is meant. The clean-up pair recognises
 * the temporaries by name, age and lock, and the lock is what tells a busy writer from a dead one.
 */
#include "platform/DataFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <ctime>

#include "platform/FileSupport.h"

namespace torv {
namespace {

// Folds A to Z alone, whatever the C locale says, so the bytes of a UTF-8 letter outside ASCII
// must match exactly.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

bool writeAll(int fd, const unsigned char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            // A signal arrived before any byte was taken, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than offered: when 60 of 100 are taken, the next turn offers
        // the remaining 40.
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Mode new files get: an existing target keeps its own, else 0666 less umask.
mode_t modeFor(const std::string& target) {
    struct stat st;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, which
    // is what fchmod expects.
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    // fchmod does not apply the umask itself, so it is taken off here: a umask of 022 gives 0644.
    return 0666 & ~detail::currentUmask();
}

}  // namespace

std::string notRegularReason(unsigned mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    // Sockets, for one, end up here.
    return "it is not a regular file";
}

namespace detail {

mode_t currentUmask() {
    // Read without umask(2), which would change it for every thread meanwhile.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        // The kernel prints the mask in octal and %o reads it so: "0022" becomes 18, the same bits
        // as 022.
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                found = true;
                break;
            }
        std::fclose(f);
        if (found) return static_cast<mode_t>(value);
    }
    // Reached when the status file cannot be opened or has no such line.
    return 022;
}

// The folder part keeps its slash, so both parts joined give the path again: "a/b.dat" becomes
// "a/" and "b.dat". A bare name has an empty folder part, which callers open as ".".
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The zeroed start and length cover the whole file however far it grows, and open file description
// locks need l_pid to be zero. The call does not wait: a lock held elsewhere gives false. The lock
// belongs to this open of the file and ends when its last descriptor is closed.
bool lockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The temporary must share the target's folder because a rename cannot cross file systems. The
// caller owns both the descriptor and the file; on failure fd is negative and the name is empty.
std::string makeTempBeside(const std::string& target, int& fd) {
    std::string name = target + ".tmp-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return std::string();
    lockWhole(fd);  // held while it is written: the clean-up leaves it alone
    return name;
}

// lstat does not follow a symbolic link, so a link to a regular file gives false.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A rename changes the folder, not the file, so the new name survives a power cut for certain only
// once the folder itself is flushed.
bool syncFolderOf(const std::string& path) {
    const std::string folder = splitPath(path).first;
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

// On success tempName is a closed, flushed file that the caller must hand to publish; on failure
// the file is already gone.
bool writeTemp(const std::string& target, const unsigned char* data, std::size_t length,
               std::string& tempName) {
    int fd = -1;
    tempName = makeTempBeside(target, fd);
    if (fd < 0) return false;
    // mkostemp creates the file with mode 0600, so the final mode is set before the content goes
    // in. The fsync comes before the later rename, or a crash could leave the new name on a file
    // whose data never reached the disk.
    const bool ok = ::fchmod(fd, modeFor(target)) == 0 && writeAll(fd, data, length) &&
                    ::fsync(fd) == 0;
    // close comes first in the test so that the descriptor is released on failure too; it can
    // itself report a late write error, for example on a network file system.
    if (::close(fd) != 0 || !ok) {
        ::unlink(tempName.c_str());
        return false;
    }
    return true;
}

// Uses up the temporary whatever the outcome. With overwrite false, true means that some entry
// stands at the target, not that it holds the new content; a caller that cares must read it back,
// as keepBackup does.
bool publish(const std::string& temp, const std::string& target, bool overwrite) {
    if (overwrite) {
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        // The result does not change the answer, because the rename has already taken effect.
        syncFolderOf(target);
        return true;
    }
    // Never replace a file that appeared meanwhile: that one counts as existing.
    int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // The file system or the kernel lacks the no-replace flag. link also fails with EEXIST when
    // the name is taken, so the rule holds here too.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        rc = ::link(temp.c_str(), target.c_str());
        // unlink may overwrite errno, and the EEXIST test below needs the value left by link.
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
    }
    if (rc != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        return saved == EEXIST;
    }
    syncFolderOf(target);
    return true;
}

}  // namespace detail

const std::string& pathSeparator() {
    static const std::string separator = "/";
    return separator;
}

// An empty folder yields the bare name, which is relative to the working directory.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string withTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Corrects the last component alone; the folder part must already be spelled as on disk. An exact
// match wins without the folder being read.
std::string resolveCase(const std::string& path) {
    struct stat st;
    // lstat lets a dangling link count as existing, so its own name is kept.
    if (path.empty() || ::lstat(path.c_str(), &st) == 0) return path;
    const auto [folder, name] = detail::splitPath(path);
    if (name.empty()) return path;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return path;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == "..") continue;
        if (equalsIgnoringAsciiCase(candidate, name)) matches.emplace_back(candidate);
    }
    ::closedir(dir);
    if (matches.empty()) return path;
    // Windows could never have held several; when a Linux folder does, the
    // choice must at least be the same on every run: the first in byte order.
    std::sort(matches.begin(), matches.end());
    return folder + matches.front();
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat st;
    if (::stat(resolveCase(path).c_str(), &st) != 0) return std::nullopt;
    FileStamp stamp;
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const std::int64_t nowNs = static_cast<std::int64_t>(clock.tv_sec) * 1000000000LL + clock.tv_nsec;
    // The change time counts as well, since a tool can set the modification time back but the
    // change time still moves.
    const std::int64_t changedNs =
        std::max<std::int64_t>(stamp.mtimeNs, static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec);
    // A file changed at 5.2 s and stamped at 5.9 s is 0.7 s old, hence unsure. A change time in
    // the future gives a negative age and is unsure too.
    stamp.unsure = nowNs - changedNs < 1000000000LL;
    return stamp;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(resolveCase(path).c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
    const std::string target = resolveCase(path);
    // A file that was not there counts as removed.
    return ::unlink(target.c_str()) == 0 || errno == ENOENT;
}

std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path, std::string* why) {
    // Without blocking: a FIFO in place of a data file must not hang the open.
    const int fd = ::open(resolveCase(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return std::nullopt;
    }
    // Only a regular file, and only as much as it held at the open: a device
    // such as /dev/zero would otherwise be read until memory runs out.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why) *why = notRegularReason(st.st_mode);
        ::close(fd);
        return std::nullopt;
    }
    // Fixes the amount to read, so a file that grows meanwhile is cut at its size when opened.
    const auto expected = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    std::vector<unsigned char> data(expected);
    std::size_t used = 0;
    while (used < expected) {
        const ssize_t n = ::read(fd, data.data() + used, expected - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (why) *why = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        // The file shrank after the open; the resize below drops the part that was not filled.
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    return data;
}

bool copyFile(const std::string& from, const std::string& to, bool overwrite) {
    const std::string target = resolveCase(to);
    struct stat st;
    // Answers before the source is read, so with an existing target even a missing source gives
    // true.
    if (!overwrite && ::stat(target.c_str(), &st) == 0) return true;
    const auto data = readWholeFile(from);
    if (!data) return false;
    std::string temp;
    if (!detail::writeTemp(target, data->data(), data->size(), temp)) return false;
    return detail::publish(temp, target, overwrite);
}

namespace {

// Sees an entry of any kind, dangling links included, and in any ASCII letter case.
bool entryExists(const std::string& path) {
    struct stat st;
    return ::lstat(resolveCase(path).c_str(), &st) == 0;
}

}  // namespace

// "a.dat" goes to "a.dat.1", or to "a.dat.2" when the first is taken, up to 9999. The rename
// refuses to replace, so a name taken between the check and the rename just moves the search on.
std::string moveAside(const std::string& path) {
    const std::string from = resolveCase(path);
    for (int n = 1; n < 10000; ++n) {
        const std::string to = from + "." + std::to_string(n);
        if (entryExists(to)) continue;
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            detail::syncFolderOf(to);
            return to;
        }
        // Any other error would repeat for every number, so the search ends.
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

BackupResult keepBackup(const std::vector<unsigned char>& content, const std::string& backup) {
    BackupResult result;
    const std::string target = resolveCase(backup);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        // A link or folder under the name is moved aside without being read, even if a link leads
        // to the same content.
        if (S_ISREG(st.st_mode)) {
            const auto existing = readWholeFile(target);
            if (existing && *existing == content) {
                result.ok = true;  // made by an earlier run of the same step
                return result;
            }
        }
        // When the entry cannot be moved, ok stays false and nothing is written. Later failures
        // still report where the entry went.
        result.movedAside = moveAside(target);
        if (result.movedAside.empty()) return result;
    }
    std::string temp;
    if (!detail::writeTemp(target, content.data(), content.size(), temp)) return result;
    // Not over anything that appeared meanwhile: that one would be lost.
    if (!detail::publish(temp, target, false) || !detail::isRegularFile(target)) return result;
    // publish also succeeds when another file took the name first, so the content on disk decides.
    const auto check = readWholeFile(target);
    result.ok = check && *check == content;
    return result;
}

namespace {

// ".tmp-" or ".new-" and the six characters mkstemp puts in place of XXXXXX.
bool isTemporaryName(const std::string& name) {
    // Tag and random part make 11 characters and at least one must precede them: "a.tmp-Ab12Cd"
    // has 12, and its tag starts at index 1.
    if (name.size() < 12) return false;
    const std::string tag = name.substr(name.size() - 11, 5);
    if (tag != ".tmp-" && tag != ".new-") return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

std::vector<std::string> staleTemporaries(const std::string& folder, std::int64_t minimumAgeSeconds) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes the result the same for the same folder.
    std::sort(names.begin(), names.end());
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const std::string& name : names) {
        const std::string path = joinPath(folder, name);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A writer that does not lock (the password plug-in, an older copy)
        // is still busy while its file is fresh.
        if (now - static_cast<std::int64_t>(st.st_mtim.tv_sec) < minimumAgeSeconds) continue;
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        // F_OFD_GETLK places no lock: it sets l_type to F_UNLCK when the lock could be had, or
        // describes the one in the way.
        const bool free = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
        ::close(fd);
        if (free) found.push_back(path);
    }
    return found;
}

// The list is already out of date when it arrives, so each file is opened and locked anew. A write
// lock needs a descriptor open for writing, hence O_RDWR.
int removeStaleTemporaries(const std::string& folder, std::int64_t minimumAgeSeconds) {
    int removed = 0;
    for (const std::string& path : staleTemporaries(folder, minimumAgeSeconds)) {
        // Removed under the lock, so no writer can take the file meanwhile.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        // The path may by now name another file than the one locked. Matching device and inode
        // show that both are the same before the name is deleted.
        struct stat held, named;
        if (detail::lockWhole(fd) && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool writeFileAtomic(const std::string& path, const std::vector<unsigned char>& data) {
    const std::string target = resolveCase(path);
    std::string temp;
    if (!detail::writeTemp(target, data.data(), data.size(), temp)) return false;
    return detail::publish(temp, target, true);
}

// Shifting the bits out gives little-endian order on every host, as getF64 expects: 1.0 becomes
// six zero bytes, then F0 and 3F.
void putF64(unsigned char* p, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

// The parts are joined as they stand: "/data/" and "-pat.dat" give "/data/TORV-pat.dat".
std::string dataFilePath(const std::string& dataFolder, const std::string& suffix) {
    return dataFolder + "TORV" + suffix;
}

}  // namespace torv
