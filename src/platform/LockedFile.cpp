#include "platform/LockedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/FileSupport.h"
#include "platform/Ports.h"

namespace torv {
namespace {

// Bound on reopen rounds when the path keeps being replaced under us; reached
// only under constant churn, which then reads as a sharing conflict.
constexpr int kMaxReopens = 1000;

bool creates(OpenMode mode) {
    return mode == OpenMode::WriteExclusiveNoTruncate || mode == OpenMode::CreateWriteExclusive;
}

OpenError openErrorFrom(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return OpenError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenError::Access;
    case EISDIR:
    case ENXIO:  // a FIFO without a reader, opened without blocking
        return OpenError::NotRegular;
    default:
        return OpenError::Other;
    }
}

}  // namespace

LockedFile::~LockedFile() { close(); }

LockedFile::LockedFile(LockedFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.path_.clear();
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

void LockedFile::close() {
    if (fd_ >= 0) ::close(fd_);  // the last descriptor of the description drops its lock
    fd_ = -1;
    path_.clear();
}

OpenError LockedFile::tryOpen(const std::string& path, OpenMode mode) {
    close();
    const bool create = creates(mode);
    // Never blocking in the open: a FIFO in place of a data file would hang it.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (mode == OpenMode::ReadDenyWrite ? O_RDONLY : O_RDWR);
    if (create) flags |= O_CREAT;
    const short lockType = mode == OpenMode::ReadDenyWrite ? F_RDLCK : F_WRLCK;

    for (int round = 0; round < kMaxReopens; ++round) {
        const std::string actual = resolveCase(path);
        const int fd = ::open(actual.c_str(), flags, 0666);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return openErrorFrom(errno);
        }
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return OpenError::NotRegular;
        }
        // Open file description locks belong to this open, not to the process,
        // so closing some other descriptor of the same file keeps them.
        struct flock lock {};
        lock.l_type = lockType;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EINTR) continue;
            return err == EAGAIN || err == EACCES ? OpenError::Sharing : OpenError::Other;
        }
        // A writer may have renamed a new file over the path while we waited
        // for the old one: the lock must be on the file the path names now.
        struct stat held, named;
        if (::fstat(fd, &held) != 0) {
            ::close(fd);
            return OpenError::Other;
        }
        if (::stat(actual.c_str(), &named) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == ENOENT && create) continue;
            return openErrorFrom(err);
        }
        if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        // Only now that nobody else holds it may the content go.
        if (mode == OpenMode::CreateWriteExclusive && ::ftruncate(fd, 0) != 0) {
            const int err = errno;
            ::close(fd);
            return openErrorFrom(err);
        }
        fd_ = fd;
        path_ = actual;
        return OpenError::None;
    }
    return OpenError::Sharing;
}

bool LockedFile::readAt(std::int64_t offset, void* buffer, std::size_t length) const {
    return readUpTo(offset, buffer, length) == static_cast<std::int64_t>(length);
}

std::int64_t LockedFile::readUpTo(std::int64_t offset, void* buffer, std::size_t length) const {
    if (fd_ < 0 || offset < 0) return -1;
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, p + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool LockedFile::writeAt(std::int64_t offset, const void* buffer, std::size_t length) {
    if (fd_ < 0 || offset < 0) return false;
    const auto* p = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(fd_, p + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t LockedFile::size() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool LockedFile::truncate(std::int64_t length) {
    return fd_ >= 0 && length >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

bool LockedFile::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool LockedFile::readI32(std::int64_t offset, std::int32_t& value) const {
    unsigned char bytes[4];
    if (!readAt(offset, bytes, sizeof bytes)) return false;
    value = getI32(bytes);
    return true;
}

bool LockedFile::writeI32(std::int64_t offset, std::int32_t value) {
    unsigned char bytes[4];
    putI32(bytes, value);
    return writeAt(offset, bytes, sizeof bytes);
}

std::string fileErrorText(OpenError error, const std::string& path) {
    switch (error) {
    case OpenError::Sharing:
        return "A sharing violation occurred while accessing " + path + ".";
    case OpenError::NotFound:
        return path + " was not found.";
    case OpenError::Access:
        return "Access to " + path + " was denied.";
    case OpenError::NotRegular:
        return path + " is not a regular file: it cannot be used as a data file.";
    case OpenError::None:
    case OpenError::Other:
        break;
    }
    return "An unexpected error occurred while accessing " + path + ".";
}

bool OpenWithRetry(LockedFile& file, const std::string& path, OpenMode mode, Ui* ui, Clock* clock) {
    Clock& wait = clock ? *clock : noClock();
    for (;;) {
        const double start = wait.monotonicMs();
        OpenError error;
        for (;;) {
            error = file.tryOpen(path, mode);
            if (error == OpenError::None) return true;
            if (error != OpenError::Sharing || wait.monotonicMs() - start >= 1000.0) break;
            wait.sleepMs(1);
        }
        if (!ui) return false;
        if (ui->message(fileErrorText(error, path), "TORV", Icon::Warning, Buttons::RetryCancel) !=
            Answer::Retry)
            return false;
    }
}

namespace {

// Creates `path` holding `zeroWords` zero int32s, complete before anyone can
// see it. A file that appears meanwhile (any letter case) counts as success.
bool createZeroFile(const std::string& path, int zeroWords) {
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(zeroWords > 0 ? zeroWords : 0) * 4);
    std::string temp;
    if (!detail::writeTemp(path, zeros.data(), zeros.size(), temp)) {
        // A folder where temporary files cannot be made may still take the file itself.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return errno == EEXIST;
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < zeros.size()) {
            const ssize_t n = ::write(fd, zeros.data() + done, zeros.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (!ok) ::unlink(path.c_str());
        return ok;
    }
    return detail::publish(temp, path, false);
}

}  // namespace

bool EnsureFileExists(const std::string& path, int zeroWords, Ui* ui) {
    for (;;) {
        if (fileExists(path)) return true;
        if (createZeroFile(path, zeroWords)) return true;
        if (!ui) return false;
        if (ui->message("Error opening file: " + path, "TORV", Icon::Error, Buttons::RetryCancel) !=
            Answer::Retry)
            return false;
    }
}

}  // namespace torv
