#include "records/PatientFilePreload.h"

#include <system_error>
#include <utility>

#include "platform/DataFiles.h"

namespace torv {

namespace {

constexpr std::int64_t kHeaderSize = 12;
constexpr std::int64_t kRecordSize = static_cast<std::int64_t>(PatientRecord::kSize);

}  // namespace

std::int64_t usableRecords(std::int32_t count, std::int64_t size) {
    const std::int64_t whole = size > kHeaderSize ? (size - kHeaderSize) / kRecordSize : 0;
    return count < 0 || count > whole ? whole : count;
}

PatientFilePreload readPatientFileAhead(const std::string& path) {
    PatientFilePreload out;
    auto bytes = readWholeFile(resolveCase(path));
    if (!bytes) return out;
    out.bytes = std::move(*bytes);
    const auto size = static_cast<std::int64_t>(out.bytes.size());
    out.count = size >= 4 ? getI32(out.bytes.data()) : 0;
    const std::int64_t records = usableRecords(out.count, size);
    out.records.reserve(static_cast<std::size_t>(records));
    for (std::int64_t i = 0; i < records; ++i) {
        bool damaged = false;
        out.records.push_back(
            PatientRecord::decode(out.bytes.data() + kHeaderSize + i * kRecordSize, &damaged));
        if (damaged) {
            if (out.firstDamaged < 0) out.firstDamaged = i;
            ++out.damagedCount;
        }
    }
    out.valid = true;
    return out;
}

PatientFileReadAhead::PatientFileReadAhead(std::string path) : path_(std::move(path)) {
    try {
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
