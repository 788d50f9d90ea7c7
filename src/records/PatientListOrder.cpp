#include "records/PatientListOrder.h"

#include <cmath>
#include <limits>

namespace torv {

bool lessByPatientId(const PatientRecord& a, const PatientRecord& b) {
    return a.patientId < b.patientId;
}

double activitySortKey(const OleDateTime& lastActivity) {
    const double v = lastActivity.value();
    if (!lastActivity.valid() || !std::isfinite(v)) return -std::numeric_limits<double>::infinity();
    return v;
}

bool lessByLastActivity(const PatientRecord& a, const PatientRecord& b) {
    return activitySortKey(a.lastActivity) < activitySortKey(b.lastActivity);
}

}  // namespace torv
