// The administrator password file "Password.dat" in the data folder: exactly
// the 16 digest bytes.
#pragma once

#include <string>

namespace torv {

class Ui;

std::string passwordFilePath(const std::string& dataFolder);
bool PasswordFileExists(const std::string& dataFolder);
// Empty when "Password.dat" can hold a password; otherwise why not, naming
// the file (cut short, empty, not a regular file), so that a damaged file is
// never reported as a wrong password.
std::string PasswordFileProblem(const std::string& dataFolder);
// False when the file cannot be opened or holds fewer than 16 bytes.
bool CheckPassword(const std::string& dataFolder, const std::string& password, Ui* ui);
// Writes a temporary file and renames it over "Password.dat"; false when the
// new password could not be stored (the old file is then unchanged).
bool StorePassword(const std::string& dataFolder, const std::string& password, Ui* ui);

}  // namespace torv
