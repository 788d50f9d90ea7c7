// Internals shared by DataFiles.cpp and LockedFile.cpp: temporary files beside
// a target and publishing them without a half-written state ever being visible.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>

namespace torv::detail {

mode_t currentUmask();
// {folder with trailing '/', or empty; final component}
std::pair<std::string, std::string> splitPath(const std::string& path);
// A write lock on the whole of an open file, without waiting.
bool lockWhole(int fd);
// Creates target + ".tmp-XXXXXX", locked while the descriptor is open; returns its name and sets fd, or empty and fd -1.
std::string makeTempBeside(const std::string& target, int& fd);
bool syncFolderOf(const std::string& path);
bool isRegularFile(const std::string& path);  // the entry itself, links not followed
// Writes data to a flushed temporary file beside `target` with the target's mode.
bool writeTemp(const std::string& target, const unsigned char* data, std::size_t length,
               std::string& tempName);
// Moves the temporary file to `target`; without overwrite an existing target
// stays and counts as success. The temporary file is gone afterwards.
bool publish(const std::string& temp, const std::string& target, bool overwrite);

}  // namespace torv::detail
