/*
 * Checks the static helpers that read the patient file against files assembled by hand: header
 * offsets, how many records may be read, how damaged ones are counted, and the number floor.
 * Nothing touches the disk; the tests pass bytes built from a string, or just a count and a size,
 * to PatientFile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/PatientFile.h"
#include "records/RecordFixtures.h"

namespace torv {
namespace {

using testing::Bytes;
using testing::i32At;
using testing::PatientBytes;
using testing::patientFile;
using testing::patientRecord;

std::vector<unsigned char> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(PatientFile, LayoutMatchesTheFileBuiltByHand) {
    const std::string built = patientFile(2, 3, 7, patientRecord(4) + patientRecord(9, "Jones"));
    const auto file = bytesOf(built);
    EXPECT_EQ(i32At(built, PatientFile::kCountOffset), 2);
    EXPECT_EQ(i32At(built, PatientFile::kFormatOffset), 3);
    EXPECT_EQ(i32At(built, PatientFile::kChangesOffset), 7);
    EXPECT_EQ(static_cast<std::int64_t>(file.size()), PatientFile::recordOffset(2));
    EXPECT_EQ(i32At(built, PatientFile::recordOffset(1) + PatientFile::kPatientIdInRecord), 9);
    PatientFile::Decoded decoded;
    PatientFile::decode(file.data() + PatientFile::recordOffset(0), 2, 0, decoded);
    ASSERT_EQ(decoded.records.size(), 2u);
    EXPECT_EQ(decoded.records[1].lastName, "Jones");
    EXPECT_EQ(decoded.records[1].patientId, 9);
    EXPECT_EQ(decoded.damagedCount, 0);
}

// A count that is negative or larger than the file can hold gives way to the number of complete
// records: 4 in a file of three yields 3, and -1 in a file of two yields 2.
TEST(PatientFile, UsableRecordsTrustTheCountOnlyWhenPossible) {
    const std::int64_t r = PatientFile::kRecordSize, h = PatientFile::kHeaderSize;
    struct Case {
        std::int32_t count;
        std::int64_t size, usable;
    };
    const Case cases[] = {
        {0, 0, 0},          {0, h, 0},           {2, h + 3 * r, 2},  // records past the count stay unused
        {3, h + 3 * r, 3},  {4, h + 3 * r, 3},   {-1, h + 2 * r, 2},
        {2, h + 2 * r - 1, 1},  // a record cut short is not complete
        {1, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatientFile::usableRecords(c.count, c.size), c.usable) << c.count << " in " << c.size;
}

// The third argument is the place of the first record in the file: with 10, the damaged second
// record is reported as 11. Damaged records still appear in the result.
TEST(PatientFile, DecodeCountsDamagedRecordsByTheirPlaceInTheFile) {
    PatientBytes damaged;
    damaged.activity = std::nan("");
    const auto bytes = bytesOf(patientRecord(1) + damaged.build() + damaged.build());
    PatientFile::Decoded decoded;
    PatientFile::decode(bytes.data(), 3, 10, decoded);
    EXPECT_EQ(decoded.records.size(), 3u);
    EXPECT_EQ(decoded.damagedCount, 2);
    EXPECT_EQ(decoded.firstDamaged, 11);
}

TEST(PatientFile, NumberFloorCountsEveryCompleteRecord) {
    // The count says one, a crash left a second record behind it, and a third is cut short.
    const std::string third = patientRecord(50).substr(0, 100);
    // Numbers 3 and 8 are complete, so the floor is 8 + 1 = 9; number 50 lies beyond the 100 bytes
    // kept of the third record.
    EXPECT_EQ(PatientFile::numberFloor(bytesOf(patientFile(1, 3, 0, patientRecord(3) + patientRecord(8) + third))), 9);
    EXPECT_EQ(PatientFile::numberFloor(bytesOf(patientFile(0, 3, 0))), 0);
    // Four bytes are less than a header, which gives zero.
    EXPECT_EQ(PatientFile::numberFloor(bytesOf(std::string(Bytes().i32(1)))), 0);
}

}  // namespace
}  // namespace torv
