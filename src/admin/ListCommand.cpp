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
    REDURAri document(Env{folder, &ui, &settings, &clock, &locale});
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
        out += cp1252ToTerminal(patient.fullName);
        out += patient.deleted ? "\tdeleted\t" : "\t-\t";
        append(patient.tests);
        out += '\n';
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    return std::fflush(stdout) == 0 && written ? kExitOk : kExitRefused;
}

}  // namespace torv::admin
