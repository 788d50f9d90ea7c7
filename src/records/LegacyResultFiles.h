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
// a number at or beyond `maxRecords`, or cut off by the end are skipped and
// counted in `skipped`. The output never exceeds maxRecords records.
std::vector<unsigned char> convertLegacyResultContent(const std::vector<unsigned char>& old,
                                                      std::size_t recordSize, std::int64_t maxRecords,
                                                      std::int64_t* skipped = nullptr);

struct LegacyConversion {
    bool ok = false;
    std::int64_t skipped = 0;  // entries left out
    std::string movedAside;    // where a backup this conversion did not make went
    std::string error;         // why it failed, in words
};

// Converts one file in place: the old content is kept as the file's name +
// ".bak", and the file is rebuilt from it, so running the conversion again
// gives the same file. A ".bak" that is not this conversion's own is moved
// aside, never used. A missing file is left missing.
LegacyConversion convertLegacyResultFile(const Env& env, const LegacyResultFile& file, std::int64_t maxRecords);

}  // namespace torv
