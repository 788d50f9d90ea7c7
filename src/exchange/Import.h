// Import of an export or backup file: every line checked whole before any
// number is drawn, matched to a patient through an index of the patients'
// texts or made a new patient, its test written from the line's counts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torv {

class REDURAri;
class VersionCatalog;

struct ImportSummary {
    bool opened = false;  // false when the user cancelled the open
    bool validHeader = false;
    int lines = 0;     // non-empty lines after the header that were read
    int imported = 0;
    std::vector<std::pair<int, std::string>> skipped;  // line number (header = 1), reason
    int stoppedAt = 0;  // line at which a write failure stopped the import, or 0
};

// Imports the text of an export file read from `path` (already opened and
// checked by the caller's retry loop). The text's first line decides the
// form; an unknown first line imports nothing.
ImportSummary importExportText(REDURAri& document, const VersionCatalog& catalog,
                               const std::string& path);

// The summary box's text; `warning` tells its icon (information otherwise).
std::string summaryText(const ImportSummary& summary, bool& warning);

inline constexpr char kNotABackupText[] = "The file does not appear to be a valid TORV backup.";

enum class ImportOutcome { Imported, Partial, Refused, Cancelled };
// Imports `path`, an export or a full backup told apart by content, with its
// messages through the document's Ui (a file error the user cancels ends it).
ImportOutcome importFile(REDURAri& document, const VersionCatalog& catalog, const std::string& path);

// "Import from Backup...".
void ImportBackup(REDURAri& document, const VersionCatalog& catalog);

}  // namespace torv
