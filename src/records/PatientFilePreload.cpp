/*
 * Reads the whole patient file and decodes it on a background thread, keeping the raw bytes beside
 * the records so that they can later be compared with the file. The thread owns result_ until it
 * is joined, so take() and the destructor both join first.
 */
#include "records/PatientFilePreload.h"

#include <system_error>
#include <utility>

#include "platform/DataFiles.h"
#include "records/PatientFile.h"

namespace torv {

PatientFilePreload readPatientFileAhead(const std::string& path) {
    PatientFilePreload out;
    auto bytes = readWholeFile(resolveCase(path));
    if (!bytes) return out;
    out.bytes = std::move(*bytes);
    const auto size = static_cast<std::int64_t>(out.bytes.size());
    // A file too short for the count word is taken to hold no patients.
    out.count = size >= PatientFile::kCountOffset + 4 ? getI32(out.bytes.data() + PatientFile::kCountOffset) : 0;
    const std::int64_t records = PatientFile::usableRecords(out.count, size);
    PatientFile::Decoded decoded;
    decoded.records.reserve(static_cast<std::size_t>(records));
    PatientFile::decode(out.bytes.data() + PatientFile::recordOffset(0), records, 0, decoded);
    out.records = std::move(decoded.records);
    out.firstDamaged = decoded.firstDamaged;
    out.damagedCount = decoded.damagedCount;
    out.valid = true;
    return out;
}

PatientFileReadAhead::PatientFileReadAhead(std::string path) : path_(std::move(path)) {
    try {
        // The thread works through this, so the object must stay in place until the join.
        thread_ = std::thread([this] { result_ = readPatientFileAhead(path_); });
    } catch (const std::system_error&) {
        // No thread to be had: the document reads the file itself.
    }
}

PatientFileReadAhead::~PatientFileReadAhead() {
    if (thread_.joinable()) thread_.join();
}

PatientFilePreload PatientFileReadAhead::take() {
    if (thread_.joinable()) thread_.join();
    return std::exchange(result_, PatientFilePreload{});
}

}  // namespace torv
