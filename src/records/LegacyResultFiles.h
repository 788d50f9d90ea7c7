// Result files written by data-file version 0: an int32 count, then entries
// of an int32 record number and the record's bytes after its testId. The
// current layout places each record at testId * record size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torv {

struct Env;

struct LegacyResultFile {
    const char* suffix;      // "-ir.dat"
    std::size_t recordSize;  // bytes per record of the current layout
};

// IR, DR, PA and FR, in the order the upgrade converts them.
extern const LegacyResultFile kLegacyResultFiles[4];

// The current layout built from old content. Entries with a negative number,
// a number at or beyond `maxRecords`, or cut off by the end are skipped.
std::vector<unsigned char> convertLegacyResultContent(const std::vector<unsigned char>& old,
                                                      std::size_t recordSize,
                                                      std::int64_t maxRecords);

// Converts one file in place: the old content is kept as the file's name +
// ".bak" (made once), and the file is rebuilt from that backup, so running
// the conversion again gives the same file. A missing file is left missing.
bool convertLegacyResultFile(const Env& env, const LegacyResultFile& file, std::int64_t maxRecords);

}  // namespace torv
