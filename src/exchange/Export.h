// Export of all data as comma-separated or fixed-width text: the writer the
// menu command, the automatic backup and torv-admin share.
#pragma once

#include <string>
#include <vector>

#include "exchange/TestScores.h"

namespace torv {

class REDURAri;
class VersionCatalog;
class AtomicOutput;
struct PatientRecord;
struct TestRecord;

// The eight patient texts of a line, guarded.
std::vector<std::string> patientFields(const PatientRecord& patient, Locale& locale);
// The test part: date/time, version name, then the scores, answers and times
// of its edition (empty fields in place of those not reached).
std::vector<std::string> testFields(const TestRecord& test, const LineScores& scores,
                                    const std::string& dateTime, const std::string& versionName,
                                    bool csv);
// The same into `fields`, whose strings keep their room from line to line;
// the date/time is made with `pattern` and the version name comes guarded.
void fillTestFields(std::vector<std::string>& fields, const TestRecord& test,
                    const LineScores& scores, const std::string& pattern,
                    const std::string& guardedVersionName, bool csv);

// The header, then for every patient record in list order (deleted ones
// skipped) one line per test (a patient without tests gets one line with
// empty test fields), with the progress display labelled `label`. With
// `moreSteps` the display runs on for that many steps the caller makes and
// then ends.
void WriteExport(REDURAri& document, const VersionCatalog& catalog, AtomicOutput& out, bool csv,
                 const std::string& label, int moreSteps = 0);

// Comma-separated when the extension is "csv" in any letter case.
bool isCsvPath(const std::string& path);

enum class ExportOutcome { Written, Cancelled, WriteFailed };
// Writes the export to `path` through a temporary file: "Error opening output
// file." with Retry and Cancel, "Error writing output file." when it could not
// be written whole (the file at `path` is then left as it was).
ExportOutcome exportToFile(REDURAri& document, const VersionCatalog& catalog,
                           const std::string& path, bool csv, const std::string& label);

// "Export All Data...".
void ExportAll(REDURAri& document, const VersionCatalog& catalog);

}  // namespace torv
