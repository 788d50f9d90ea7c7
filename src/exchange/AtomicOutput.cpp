/*
 * Gathers output in memory and writes it to a temporary file, which a successful commit renames
 * over the target. The calls run open, then the writes, then commit; abandon, also run by the
 * destructor and by a new open, removes a file that was not committed. fd_ says whether a file is
 * open and temp_ whether there is one to unlink, so each is reset as soon as that changes.
 */
#include "exchange/AtomicOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace torv {

namespace {
constexpr std::size_t kBufferBytes = 1 << 18;

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The system may take fewer bytes than it was given, so the rest is offered again.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}
}  // namespace

AtomicOutput::~AtomicOutput() { abandon(); }

bool AtomicOutput::open(const std::string& target) {
    abandon();
    target_ = target;
    temp_ = target + ".tmp-XXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    // As an ordinary new file would be made.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    failed_ = false;
    buffer_.clear();
    buffer_.reserve(kBufferBytes);
    return true;
}

void AtomicOutput::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return;
    if (buffer_.size() + bytes.size() > kBufferBytes && !flush()) return;
    // A piece this large skips the buffer. The flush above has already emptied it, so the bytes
    // still reach the file in order.
    if (bytes.size() >= kBufferBytes) {
        if (!writeAll(fd_, bytes.data(), bytes.size())) failed_ = true;
        return;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void AtomicOutput::write(const unsigned char* data, std::size_t size) {
    write(std::string_view(reinterpret_cast<const char*>(data), size));
}

bool AtomicOutput::flush() {
    if (!buffer_.empty() && !writeAll(fd_, buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool AtomicOutput::commit() {
    if (fd_ < 0) return false;
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    bool ok = flush() && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        failed_ = true;
        return false;
    }
    temp_.clear();
    // Makes the rename itself durable. The new file is already in place, so a failure here is not
    // reported.
    syncFolder(target_);
    return true;
}

void AtomicOutput::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace torv
