// A file written whole or not at all: the bytes go to a temporary file beside
// the target, which replaces the target only once everything is on disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torv {

class AtomicOutput {
public:
    AtomicOutput() = default;
    ~AtomicOutput();  // a file never committed is removed
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Creates the temporary file; false when the folder does not allow it.
    bool open(const std::string& target);
    bool isOpen() const { return fd_ >= 0; }
    // Buffered; a failed write is remembered and reported by commit().
    void write(std::string_view bytes);
    void write(const unsigned char* data, std::size_t size);
    // Flushes, syncs and renames over the target; false (and the temporary
    // file removed) when anything failed on the way.
    bool commit();
    void abandon();
    bool failed() const { return failed_; }
    const std::string& target() const { return target_; }

private:
    bool flush();

    int fd_ = -1;
    bool failed_ = false;
    std::string target_, temp_;
    std::vector<char> buffer_;
};

}  // namespace torv
