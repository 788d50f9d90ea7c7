/*
 * Lists every patient of a document, deleted ones included and flagged, with a test count from the
 * shared cache, which is refreshed before the first count is taken.
 */
#include "records/PatientListing.h"

#include "records/REDURAri.h"
#include "records/TestCache.h"

namespace torv {

std::vector<ListedPatient> listPatients(REDURAri& document) {
    TestCache& tests = document.testCache();
    tests.refresh();
    std::vector<ListedPatient> out;
    out.reserve(document.patients().size());
    for (const PatientRecord& patient : document.patients())
        out.push_back({patient.patientId, patient.FullName(), patient.deleted != 0,
                       static_cast<int>(tests.countOf(patient.patientId))});
    return out;
}

}  // namespace torv
