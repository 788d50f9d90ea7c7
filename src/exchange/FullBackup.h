// The full backup: every data file byte for byte in a POSIX ustar archive
// (what the text form cannot carry: QWL scores, test modes, typed answers,
// per-trial answers and times), and its restore into an empty data folder.
#pragma once

#include <string>
#include <vector>

#include "exchange/Import.h"

namespace torv {

struct Env;
class AtomicOutput;

// Names of the data files a full backup holds, present in the folder, in
// the order they are written: patient, counter and tests files first, then
// every result and times file, then the standard-set files. Never the
// password file.
std::vector<std::string> fullBackupFiles(const std::string& dataFolder);

// Writes the archive of `files` (from fullBackupFiles) to `out`, each file
// read under its read lock and streamed; one progress step per file. False
// when a file could not be read whole.
bool writeFullBackup(const Env& env, const std::vector<std::string>& files, AtomicOutput& out);

// Whether the file starts with a ustar header.
bool looksLikeFullBackup(const std::string& path);

// Restores the archive into the document's data folder when it holds no
// patients and no tests: every entry checked before anything is written,
// files replaced through temporary files, the patient file last, all under
// the patient file's exclusive lock; then the database is loaded again.
ImportOutcome restoreFullBackup(REDURAri& document, const std::string& path);

inline constexpr char kRestoreNotEmptyText[] =
    "A full backup can only be restored into an empty data folder. This data folder already "
    "holds patients or tests.";

}  // namespace torv
