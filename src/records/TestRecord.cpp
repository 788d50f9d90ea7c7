/*
 * Turns a test record into its fixed 17-byte form and back, and writes it in place over its slot.
 * encode and decode share one layout: patient at 0, date at 4, flags at 12, version at 13. The
 * testId is not among the bytes; it is the slot's position, so decode must be given it.
 */
#include "records/TestRecord.h"

#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "platform/Ports.h"

namespace torv {

unsigned char encodeTestFlags(int sectionsCompleted, int mode) {
    // The mask keeps the count out of the two mode bits; 5 sections in mode 2 give 0x85.
    unsigned char flags = static_cast<unsigned char>(sectionsCompleted & 0x3F);
    if (mode == 1) flags |= 0x40;
    if (mode == 2) flags |= 0x80;
    return flags;
}

void decodeTestFlags(unsigned char flags, int& sectionsCompleted, int& mode) {
    sectionsCompleted = flags & 0x3F;
    // Both mode bits set is no mode the program ever wrote.
    mode = (flags & 0xC0) == 0x40 ? 1 : (flags & 0xC0) == 0x80 ? 2 : 0;
}

void TestRecord::encode(unsigned char* out) const {
    putI32(out, patientId);
    putF64(out + 4, administered.value());
    out[12] = encodeTestFlags(sectionsCompleted, mode);
    putI32(out + 13, versionId);
}

TestRecord TestRecord::decode(const unsigned char* in, std::int32_t testId) {
    TestRecord t;
    t.patientId = getI32(in);
    t.testId = testId;
    t.administered = OleDateTime(getF64(in + 4));
    decodeTestFlags(in[12], t.sectionsCompleted, t.mode);
    t.versionId = getI32(in + 13);
    return t;
}

bool TestRecord::Save(const Env& env) const {
    // A negative id would put the offset ahead of the first slot.
    if (testId < 0) return false;
    LockedFile file;
    if (!OpenWithRetry(file, dataFilePath(env.dataFolder, "-tst.dat"), OpenMode::ReadWriteExclusive, env.ui, env.clock))
        return false;
    unsigned char bytes[kSize];
    encode(bytes);
    return file.writeAt(4 + static_cast<std::int64_t>(kSize) * testId, bytes, kSize);
}

}  // namespace torv
