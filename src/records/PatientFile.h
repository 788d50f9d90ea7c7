// The layout of the patient file "TORV-pat.dat": a header of three int32
// words, then the fixed-size patient records one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/PatientRecord.h"

namespace torv {

struct PatientFile {
    static constexpr std::int64_t kCountOffset = 0;    // patients in the list
    static constexpr std::int64_t kFormatOffset = 4;   // data-file format, 3 today
    // Format 3: the change counter, bumped by every add and delete; older
    // formats kept the next patient number here.
    static constexpr std::int64_t kChangesOffset = 8;
    static constexpr std::int64_t kHeaderSize = 12;
    static constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(PatientRecord::kSize);
    // Where a record holds its patient number.
    static constexpr std::size_t kPatientIdInRecord = 216;

    static constexpr std::int64_t recordOffset(std::int64_t index) { return kHeaderSize + kRecordSize * index; }
    // Complete records in a file of `size` bytes.
    static constexpr std::int64_t wholeRecords(std::int64_t size) {
        return size > kHeaderSize ? (size - kHeaderSize) / kRecordSize : 0;
    }
    // The records used of a file of `size` bytes whose header says `count`:
    // the count, or every complete record when the count is impossible.
    static constexpr std::int64_t usableRecords(std::int32_t count, std::int64_t size) {
        const std::int64_t whole = wholeRecords(size);
        return count < 0 || count > whole ? whole : count;
    }

    // Decoded records and how many of them hold damaged values.
    struct Decoded {
        std::vector<PatientRecord> records;
        long long firstDamaged = -1;  // index in the file
        long long damagedCount = 0;
        // Set on every decoded record: the document's shared test cache.
        TestCache* cache = nullptr;
    };
    // Appends the `n` records at `bytes`, record `firstIndex` of the file first.
    static void decode(const unsigned char* bytes, std::int64_t n, std::int64_t firstIndex, Decoded& out);

    // The highest patient number among the complete records of the whole
    // file `content`, plus one; 0 for none. Also counts records a crash left
    // past the header's count.
    static std::int64_t numberFloor(const std::vector<unsigned char>& content);
};

}  // namespace torv
