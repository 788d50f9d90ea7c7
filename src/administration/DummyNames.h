// Dummy-names files: a count line, then one neutral test title per line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torv {

class Ui;

// What a stored line (499 bytes with its line end) holds, and what the edit
// box of the dialog accepts.
inline constexpr std::size_t kMaxDummyNameLength = 498;

struct NamesFileContent {
    int count = 0;                   // as written in line 1 (may disagree with the names)
    std::vector<std::string> names;  // at most `count` lines, fewer when the file ends early
};

// Nothing when the file cannot be opened for reading.
std::optional<NamesFileContent> readNamesFile(const std::string& path);

// Replaces the file through a temporary file, so a failed write leaves the
// old list whole. While it fails "Error! Could not write to dummy names
// file." is asked with Retry and Cancel; false after Cancel (or without ui).
bool writeNamesFile(const std::string& path, const std::vector<std::string>& names, Ui* ui);

}  // namespace torv
