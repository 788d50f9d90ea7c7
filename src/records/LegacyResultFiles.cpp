#include "records/LegacyResultFiles.h"

#include <algorithm>
#include <cstring>

#include "platform/DataFiles.h"
#include "platform/Ports.h"

namespace torv {

const LegacyResultFile kLegacyResultFiles[4] = {
    {"-ir.dat", 28},
    {"-dr.dat", 28},
    {"-pa.dat", 1008},
    {"-fr.dat", 2568},
};

std::vector<unsigned char> convertLegacyResultContent(const std::vector<unsigned char>& old,
                                                      std::size_t recordSize, std::int64_t maxRecords,
                                                      std::int64_t* skipped) {
    std::vector<unsigned char> out;
    std::int64_t left = 0;
    if (old.size() >= 4 && recordSize >= 4) {
        const std::int64_t count = getI32(old.data());
        const std::size_t entry = recordSize;  // number word + the bytes after it
        std::size_t at = 4;
        std::int64_t i = 0;
        for (; i < count && at + entry <= old.size(); ++i, at += entry) {
            const std::int32_t n = getI32(old.data() + at);
            // The bound keeps the output within maxRecords records, which the
            // caller takes from the records the tests file really holds.
            if (n < 0 || n >= maxRecords) {
                ++left;
                continue;
            }
            const std::size_t offset = static_cast<std::size_t>(n) * recordSize;
            if (out.size() < offset + recordSize) out.resize(offset + recordSize, 0);
            std::memcpy(out.data() + offset, old.data() + at, recordSize);
        }
        if (i < count && at < old.size()) ++left;  // one cut off by the end
    }
    if (skipped) *skipped = left;
    return out;
}

LegacyConversion convertLegacyResultFile(const Env& env, const LegacyResultFile& file, std::int64_t maxRecords) {
    LegacyConversion result;
    const std::string path = resolveCase(dataFilePath(env.dataFolder, file.suffix));
    const std::string backup = resolveCase(path + ".bak");
    if (!fileExists(path)) {
        result.ok = true;  // nothing to convert; a backup without its file is not ours
        return result;
    }
    const auto current = readWholeFile(path, &result.error);
    if (!current) return result;
    // A backup is this conversion's own when the file is its copy (cut off
    // before the rebuild) or its conversion (cut off after it); then the
    // rebuild from it gives the same bytes again.
    if (const auto old = readWholeFile(backup)) {
        auto converted = convertLegacyResultContent(*old, file.recordSize, maxRecords, &result.skipped);
        if (converted == *current) {
            result.ok = true;
            return result;
        }
    }
    const BackupResult kept = keepBackup(*current, backup);
    result.movedAside = kept.movedAside;
    if (!kept.ok) {
        result.error = "its backup " + backup + " could not be written";
        return result;
    }
    result.ok = writeFileAtomic(path, convertLegacyResultContent(*current, file.recordSize, maxRecords,
                                                                 &result.skipped));
    if (!result.ok) result.error = "it could not be rewritten";
    return result;
}

}  // namespace torv
