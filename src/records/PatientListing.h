// Every patient of a document with the number of their tests, as a listing
// of the whole data folder shows them: the tests file is refreshed once for
// the listing, not once per patient.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torv {

class REDURAri;

struct ListedPatient {
    std::int32_t patientId = 0;
    std::string fullName;  // Windows-1252
    bool deleted = false;
    int tests = 0;
};

std::vector<ListedPatient> listPatients(REDURAri& document);

}  // namespace torv
