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
                                                      std::size_t recordSize,
                                                      std::int64_t maxRecords) {
    std::vector<unsigned char> out;
    if (old.size() < 4 || recordSize < 4) return out;
    const std::int64_t count = getI32(old.data());
    const std::size_t entry = recordSize;  // number word + the bytes after it
    std::size_t at = 4;
    for (std::int64_t i = 0; i < count && at + entry <= old.size(); ++i, at += entry) {
        const std::int32_t n = getI32(old.data() + at);
        if (n < 0 || n >= maxRecords) continue;
        const std::size_t offset = static_cast<std::size_t>(n) * recordSize;
        if (out.size() < offset + recordSize) out.resize(offset + recordSize, 0);
        std::memcpy(out.data() + offset, old.data() + at, recordSize);
    }
    return out;
}

bool convertLegacyResultFile(const Env& env, const LegacyResultFile& file, std::int64_t maxRecords) {
    const std::string path = resolveCase(dataFilePath(env.dataFolder, file.suffix));
    const std::string backup = resolveCase(path + ".bak");
    if (!fileExists(backup)) {
        if (!fileExists(path)) return true;
        if (!copyFile(path, backup, false)) return false;
    }
    const auto old = readWholeFile(backup);
    if (!old) return false;
    return writeFileAtomic(path, convertLegacyResultContent(*old, file.recordSize, maxRecords));
}

}  // namespace torv
