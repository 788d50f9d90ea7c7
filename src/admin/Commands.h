// The commands of torv-admin. Each works on the current directory as the data
// folder and returns the process exit status.
#pragma once

#include <string>
#include <vector>

namespace torv::admin {

using Arguments = std::vector<std::string>;  // after the command name

struct Command {
    const char* name;
    const char* usage;    // arguments, for the help text
    const char* summary;
    int (*run)(const Arguments& args);
};

// Exit statuses shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;   // wrong password, refused input, failed write
constexpr int kExitTrouble = 2;   // wrong folder, missing file, bad usage

int setPassword(const Arguments& args);
int checkPassword(const Arguments& args);
int listPatients(const Arguments& args);
int listVersions(const Arguments& args);
int exportData(const Arguments& args);
int importData(const Arguments& args);
int printReport(const Arguments& args);

// The data folder: the current directory, with a trailing separator.
std::string dataFolder();
// Prints a Windows-1252 message to stderr in the terminal's encoding.
void report(const std::string& text1252);

}  // namespace torv::admin
