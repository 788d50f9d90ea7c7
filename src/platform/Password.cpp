/*
 * Reads, checks and replaces the 16-byte digest kept in the data folder. CheckPassword and
 * StorePassword both go through passwordDigest, so the plain password is never written.
 * PasswordFileProblem explains an unreadable or short file, which CheckPassword reports only as
 * false.
 */
#include "platform/Password.h"

#include <vector>

#include "platform/PasswordDigest.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"

namespace torv {

std::string passwordFilePath(const std::string& dataFolder) {
    return joinPath(dataFolder, "Password.dat");
}

bool PasswordFileExists(const std::string& dataFolder) {
    return fileExists(passwordFilePath(dataFolder));
}

std::string PasswordFileProblem(const std::string& dataFolder) {
    const std::string path = resolveCase(passwordFilePath(dataFolder));
    std::string why;
    const auto bytes = readWholeFile(path, &why);
    if (!bytes) return "The password file " + path + " cannot be read: " + why + ".";
    // Only a short file counts as damaged; CheckPassword likewise reads just the first 16 bytes.
    if (bytes->size() < 16)
        return "The password file " + path + " is damaged: it holds " + std::to_string(bytes->size()) +
               " bytes instead of 16.";
    return {};
}

bool CheckPassword(const std::string& dataFolder, const std::string& password, Ui* ui) {
    const Md5Bytes expected = passwordDigest(password);
    LockedFile file;
    if (!OpenWithRetry(file, passwordFilePath(dataFolder), OpenMode::ReadDenyWrite, ui)) return false;
    unsigned char stored[16];
    const bool complete = file.readAt(0, stored, sizeof stored);
    // The file is closed before the result is looked at, so neither outcome keeps it locked.
    file.close();
    if (!complete) return false;
    unsigned char difference = 0;
    // A single differing bit leaves difference non-zero, and the loop runs to the end wherever the
    // first mismatch lies.
    for (std::size_t i = 0; i < sizeof stored; ++i) difference |= stored[i] ^ expected[i];
    return difference == 0;
}

// The new digest goes to a temporary file renamed over the old one: a write
// that fails half way must not leave a file that no password opens.
bool StorePassword(const std::string& dataFolder, const std::string& password, Ui* ui) {
    const Md5Bytes digest = passwordDigest(password);
    return writeFileAtomic(passwordFilePath(dataFolder),
                           std::vector<unsigned char>(digest.begin(), digest.end()));
}

}  // namespace torv
