// The patient file read and decoded ahead of the document, on a thread of its
// own, while start-up waits for the administrator password. Read only and
// without the lock: the document adopts the records only when the bytes it
// then reads under its lock are the very bytes they were decoded from.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "records/PatientRecord.h"

namespace torv {

struct PatientFilePreload {
    std::vector<unsigned char> bytes;  // the whole file as read
    std::int32_t count = 0;            // header's patient count
    std::vector<PatientRecord> records;
    long long firstDamaged = -1;
    long long damagedCount = 0;
    bool valid = false;  // false: nothing read, the document decodes itself
};

// Reads and decodes the file at `path` (case-resolved) the way the document
// does; an invalid result when it cannot be read.
PatientFilePreload readPatientFileAhead(const std::string& path);

// Runs readPatientFileAhead on a thread from construction until take().
class PatientFileReadAhead {
public:
    explicit PatientFileReadAhead(std::string path);
    ~PatientFileReadAhead();
    PatientFileReadAhead(const PatientFileReadAhead&) = delete;
    PatientFileReadAhead& operator=(const PatientFileReadAhead&) = delete;

    // Waits for the thread; the result once, an invalid one after.
    PatientFilePreload take();

private:
    std::string path_;
    PatientFilePreload result_;
    std::thread thread_;
};

}  // namespace torv
