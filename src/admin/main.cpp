// torv-admin: administration of a data folder from the command line, for
// systems without the installation program.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "admin/Commands.h"
#include "admin/TerminalText.h"
#include "platform/DataFiles.h"

namespace torv::admin {

namespace {

// New commands join here.
constexpr Command kCommands[] = {
    {"set-password", "", "set the administrator password (asks for the old one first)", setPassword},
    {"check-password", "", "exit 0 when the line on standard input is the password", checkPassword},
    {"list", "", "list the patients of the data folder", listPatients},
    {"versions", "", "check the test content: one line per version, then what is missing", listVersions},
    {"export", "FILE", "export all data (.csv comma-separated, .tar full backup, else fixed-width)", exportData},
    {"import", "FILE", "import an export or backup, or restore a full backup", importData},
    {"print", "physician|chart --test ID ...", "print a test's physician report or a chart to PDF, images or a JSON dump", printReport},
};

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was wrong.
void usage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: torv-admin COMMAND\n"
                 "Works on the current directory as the TORV data folder.\n\nCommands:\n");
    for (const Command& command : kCommands) {
        // Name and operands share one column padded to 18 characters. A longer head, such as that
        // of print, is not cut but pushes its summary to the right.
        const std::string head = std::string(command.name) +
                                 (command.usage[0] != '\0' ? std::string(" ") + command.usage : "");
        std::fprintf(out, "  %-18s %s\n", head.c_str(), command.summary);
    }
    std::fprintf(out, "  %-18s %s\n", "--help", "show this text");
}

}  // namespace

// The current directory, ending in a slash so that a file name can be appended directly. The
// buffer doubles from 4096 bytes while getcwd answers ERANGE; after another failure "./" still
// names the same directory. The root stays "/" and gets no second slash.
std::string dataFolder() {
    std::string folder;
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return "./";
        buffer.resize(buffer.size() * 2);
    }
    folder = buffer.data();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Takes Windows-1252 text and converts it for the terminal, so initTerminalEncoding must have run
// before.
void report(const std::string& text1252) {
    std::fprintf(stderr, "%s\n", cp1252ToTerminal(text1252).c_str());
}

}  // namespace torv::admin

int main(int argc, char** argv) {
    using namespace torv::admin;
    // Comes first because report and the commands convert text with the codeset chosen here.
    initTerminalEncoding();
    if (argc < 2) {
        usage(stderr);
        return kExitTrouble;
    }
    const std::string name = argv[1];
    // Help is answered before the data folder is touched.
    if (name == "--help" || name == "-h" || name == "help") {
        usage(stdout);
        return kExitOk;
    }
    for (const Command& command : kCommands) {
        if (name != command.name) continue;
        // What killed runs left behind goes first (a read-only folder keeps it).
        try {
            torv::removeStaleTemporaries(dataFolder());
            // The command gets only what follows its own name: "export a.csv" passes the single
            // argument "a.csv", while print finds the report's name in its first argument.
            return command.run(Arguments(argv + 2, argv + argc));
        } catch (const std::exception& e) {
            // The last resort: a fault of ours still ends with a message and a status.
            std::fprintf(stderr, "torv-admin: %s failed: %s\n", command.name, e.what());
            return kExitTrouble;
        }
    }
    // Reached only when no name in the table matched exactly; nothing in the folder was changed.
    std::fprintf(stderr, "torv-admin: unknown command \"%s\"\n\n", name.c_str());
    usage(stderr);
    return kExitTrouble;
}
