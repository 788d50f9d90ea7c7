#include "platform/DataFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileSupport.h"

namespace torv {
namespace {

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
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Mode new files get: an existing target keeps its own, else 0666 less umask.
mode_t modeFor(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    return 0666 & ~detail::currentUmask();
}

}  // namespace

namespace detail {

mode_t currentUmask() {
    // Read without umask(2), which would change it for every thread meanwhile.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                found = true;
                break;
            }
        std::fclose(f);
        if (found) return static_cast<mode_t>(value);
    }
    return 022;
}

std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string makeTempBeside(const std::string& target, int& fd) {
    std::string name = target + ".tmp-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return std::string();
    return name;
}

bool syncFolderOf(const std::string& path) {
    const std::string folder = splitPath(path).first;
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

bool writeTemp(const std::string& target, const unsigned char* data, std::size_t length,
               std::string& tempName) {
    int fd = -1;
    tempName = makeTempBeside(target, fd);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, modeFor(target)) == 0 && writeAll(fd, data, length) &&
                    ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(tempName.c_str());
        return false;
    }
    return true;
}

bool publish(const std::string& temp, const std::string& target, bool overwrite) {
    if (overwrite) {
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        syncFolderOf(target);
        return true;
    }
    // Never replace a file that appeared meanwhile: that one counts as existing.
    int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        rc = ::link(temp.c_str(), target.c_str());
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

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string withTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string resolveCase(const std::string& path) {
    struct stat st;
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
    return stamp;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(resolveCase(path).c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
    const std::string target = resolveCase(path);
    return ::unlink(target.c_str()) == 0 || errno == ENOENT;
}

std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path) {
    const int fd = ::open(resolveCase(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Read in place at the size the file has, growing only should it grow:
    // a buffer doubled and copied along the way is several times the work.
    struct stat st;
    std::size_t expected = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) expected = static_cast<std::size_t>(st.st_size);
    constexpr std::size_t kStep = 65536;
    std::vector<unsigned char> data(expected + 1);  // one spare byte tells the end
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) data.resize(data.size() + kStep);
        const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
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
    if (!overwrite && ::stat(target.c_str(), &st) == 0) return true;
    const auto data = readWholeFile(from);
    if (!data) return false;
    std::string temp;
    if (!detail::writeTemp(target, data->data(), data->size(), temp)) return false;
    return detail::publish(temp, target, overwrite);
}

bool writeFileAtomic(const std::string& path, const std::vector<unsigned char>& data) {
    const std::string target = resolveCase(path);
    std::string temp;
    if (!detail::writeTemp(target, data.data(), data.size(), temp)) return false;
    return detail::publish(temp, target, true);
}

void putF64(unsigned char* p, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

std::string dataFilePath(const std::string& dataFolder, const std::string& suffix) {
    return dataFolder + "TORV" + suffix;
}

}  // namespace torv
