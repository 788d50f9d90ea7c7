/*
 * Builds the row order of a patient list as indexes into the vector passed in; the records
 * themselves are not moved. Deleted records are left out first, then one of three comparisons
 * sorts the rest. The indexes go stale once that vector is reordered or shortened.
 */
#include "records/PatientListOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torv {

bool lessByPatientId(const PatientRecord& a, const PatientRecord& b) {
    return a.patientId < b.patientId;
}

double activitySortKey(const OleDateTime& lastActivity) {
    const double v = lastActivity.value();
    // A NaN compares false with everything, which would break the ordering the sort relies on, so
    // such dates share one lowest key.
    if (!lastActivity.valid() || !std::isfinite(v)) return -std::numeric_limits<double>::infinity();
    return v;
}

bool lessByLastActivity(const PatientRecord& a, const PatientRecord& b) {
    return activitySortKey(a.lastActivity) < activitySortKey(b.lastActivity);
}

std::vector<int> patientListOrder(const std::vector<PatientRecord>& patients, PatientSort sort,
                                  const std::function<bool(int, int)>& lessByName) {
    std::vector<int> order;
    order.reserve(patients.size());
    // Indexes go in ascending, which is what lets a stable sort keep file order among equal keys.
    for (std::size_t i = 0; i < patients.size(); ++i)
        if (!patients[i].deleted) order.push_back(static_cast<int>(i));
    const auto at = [&](int i) -> const PatientRecord& { return patients[static_cast<std::size_t>(i)]; };
    // The file is in number order as a rule: a stable sort of sorted input
    // leaves it as it is, so one pass tells whether to sort.
    const auto sortBy = [&](const auto& less) {
        if (!std::is_sorted(order.begin(), order.end(), less)) std::stable_sort(order.begin(), order.end(), less);
    };
    switch (sort) {
        case PatientSort::LastName: std::stable_sort(order.begin(), order.end(), lessByName); break;
        case PatientSort::FirstTest: sortBy([&](int a, int b) { return lessByPatientId(at(a), at(b)); }); break;
        case PatientSort::LatestTest: sortBy([&](int a, int b) { return lessByLastActivity(at(a), at(b)); }); break;
    }
    return order;
}

}  // namespace torv
