/*
 * Turns raw bytes of the patient file into records and finds a number above every patient number
 * stored in them. Both functions work on bytes already in memory.
 */
#include "records/PatientFile.h"

#include <algorithm>

#include "platform/DataFiles.h"

namespace torv {

void PatientFile::decode(const unsigned char* bytes, std::int64_t n, std::int64_t firstIndex, Decoded& out) {
    for (std::int64_t i = 0; i < n; ++i) {
        bool damaged = false;
        PatientRecord& record = out.records.emplace_back();
        PatientRecord::decodeInto(bytes + i * kRecordSize, record, &damaged);
        record.cache = out.cache;
        if (damaged) {
            // firstDamaged starts at -1, so only the first damaged record sets it.
            if (out.firstDamaged < 0) out.firstDamaged = firstIndex + i;
            ++out.damagedCount;
        }
    }
}

std::int64_t PatientFile::numberFloor(const std::vector<unsigned char>& content) {
    std::int64_t floor = 0;
    const std::int64_t records = wholeRecords(static_cast<std::int64_t>(content.size()));
    // Numbers 3, 7 and 5 give 8; adding in 64 bits keeps INT32_MAX from overflowing.
    for (std::int64_t i = 0; i < records; ++i)
        floor = std::max<std::int64_t>(
            floor, static_cast<std::int64_t>(getI32(content.data() + recordOffset(i) + kPatientIdInRecord)) + 1);
    return floor;
}

}  // namespace torv
