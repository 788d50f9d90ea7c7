// list: the patients of the data folder, one per line, tab-separated: number,
// full name, "deleted" or "-", number of tests.
#include <charconv>
#include <cstdio>
#include <string>

#include "admin/Commands.h"
#include "admin/ConsolePorts.h"
#include "admin/TerminalText.h"
#include "platform/DataFiles.h"
#include "records/PatientListing.h"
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

    // One write of the whole listing: a hundred thousand formatted lines cost
    // more than reading the files.
    std::string out;
    char number[16];
    auto append = [&](long value) {
        const auto end = std::to_chars(number, number + sizeof number, value).ptr;
        out.append(number, end);
    };
    for (const ListedPatient& patient : listPatients(document)) {
        append(patient.patientId);
        out += '\t';
        out += cp1252ToTerminal(escapedName(patient.fullName));
        out += patient.deleted ? "\tdeleted\t" : "\t-\t";
        append(patient.tests);
        out += '\n';
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    if (std::fflush(stdout) != 0 || !written) return kExitRefused;
    // Damage found on the way was reported: the list is not to be trusted whole.
    return ui.troubleShown() ? kExitRefused : kExitOk;
}

}  // namespace torv::admin
