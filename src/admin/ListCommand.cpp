// list: the patients of the data folder, one per line, tab-separated: number,
// full name, "deleted" or "-", number of tests.
#include <cstdio>
#include <string>

#include "admin/Commands.h"
#include "admin/ConsolePorts.h"
#include "admin/TerminalText.h"
#include "platform/DataFiles.h"
#include "records/REDURAri.h"

namespace torv::admin {

namespace {

// One line per patient whatever a name holds: control characters and the
// backslash are written as escapes, so no name can forge a line or a column.
std::string escapedName(const std::string& text1252) {
    std::string out;
    for (const char c : text1252) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

int listPatients(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "torv-admin list takes no arguments.\n");
        return kExitTrouble;
    }
    const std::string folder = dataFolder();
    // Opening the document creates a database where there is none: never in a
    // folder that is not a TORV data folder.
    bool known = false;
    for (const char* name : {"Password.dat", "TORV-pat.dat", "Patients.dat"})
        known = known || fileExists(joinPath(folder, name));
    if (!known) {
        std::fprintf(stderr,
                     "torv-admin: %s is not a TORV data folder (it holds neither Password.dat nor "
                     "a patient file); run torv-admin in the data folder.\n",
                     folder.c_str());
        return kExitTrouble;
    }

    ConsoleUi ui;
    MemorySettings settings;
    LocalClock clock;
    EnglishLocale locale;
    REDURAri document(Env{folder, &ui, &settings, &clock, &locale}, nullptr, {}, true);
    if (document.fatal()) return kExitRefused;

    for (PatientRecord& patient : document.patients()) {
        const std::string name = cp1252ToTerminal(escapedName(patient.FullName()));
        std::printf("%d\t%s\t%s\t%d\n", patient.patientId, name.c_str(),
                    patient.deleted != 0 ? "deleted" : "-", patient.TestCount());
    }
    if (std::fflush(stdout) != 0) return kExitRefused;
    // Damage found on the way was reported: the list is not to be trusted whole.
    return ui.troubleShown() ? kExitRefused : kExitOk;
}

}  // namespace torv::admin
