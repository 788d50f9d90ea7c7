// Files opened for the length of one operation with the sharing rules of the
// Windows file API, emulated across processes with open file description
// locks: a write lock stands for "exclusive", a read lock for "deny write".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace torv {

class Ui;
class Clock;

enum class OpenMode {
    ReadWriteExclusive,      // existing file, read and write, no other opener
    ReadDenyWrite,           // existing file, read; other readers allowed, writers not
    WriteExclusiveNoTruncate,  // create if missing, keep content (result files)
    CreateWriteExclusive,    // create or truncate, exclusive (files rebuilt whole)
};

enum class OpenError { None, Sharing, NotFound, Access, NotRegular, Other };

class LockedFile {
public:
    LockedFile() = default;
    ~LockedFile();
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // One attempt: opens the (case-resolved) path, takes the lock without
    // waiting, and reopens when the path was replaced by a rename meanwhile.
    OpenError tryOpen(const std::string& path, OpenMode mode);

    bool isOpen() const { return fd_ >= 0; }
    void close();
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }

    // Positioned I/O; both return false unless all bytes were transferred.
    bool readAt(std::int64_t offset, void* buffer, std::size_t length) const;
    bool writeAt(std::int64_t offset, const void* buffer, std::size_t length);
    // Bytes actually read (short at end of file), -1 on error.
    std::int64_t readUpTo(std::int64_t offset, void* buffer, std::size_t length) const;
    std::int64_t size() const;  // -1 on error
    bool truncate(std::int64_t length);
    bool sync();

    // Little-endian int32 at an offset; false when it is not all there.
    bool readI32(std::int64_t offset, std::int32_t& value) const;
    bool writeI32(std::int64_t offset, std::int32_t value);

private:
    int fd_ = -1;
    std::string path_;
};

// Opens `path`. A sharing conflict is retried silently for one second; any
// failure then asks the file error question (Retry / Cancel) through `ui`.
// Retry starts again; Cancel (or no ui) returns false.
// The silent second is measured and slept on `clock` (without one, on the
// machine's steady clock), so a test's clock can let it pass at once.
bool OpenWithRetry(LockedFile& file, const std::string& path, OpenMode mode, Ui* ui, Clock* clock = nullptr);

// Creates the file holding `zeroWords` int32 zeros when it does not exist
// (in any letter case). When it cannot be created, "Error opening file: " +
// path is asked with Retry and Cancel. Returns whether the file exists after.
bool EnsureFileExists(const std::string& path, int zeroWords, Ui* ui);

// The text the file error question shows for an error.
std::string fileErrorText(OpenError error, const std::string& path);

}  // namespace torv
