// The patient list's order: the patients not deleted, in one of three sort
// orders. Orders 2 and 3 are strict weak orderings over patient records;
// order 1 (names by the locale's collation) takes the view's comparison,
// which has the collator.
#pragma once

#include <functional>
#include <vector>

#include "records/PatientRecord.h"

namespace torv {

// The stored "PatientSort" codes. A stored code outside these lists the
// patients in file order.
enum class PatientSort : int { LastName = 1, FirstTest = 2, LatestTest = 3 };

// The list's one line when no patient is left to show.
inline constexpr char kNoPatientsText[] = "No Patients!";

// Indexes of the patients not deleted, in `sort` order; `lessByName` orders
// two indexes for PatientSort::LastName. Stable: equal keys keep file order.
std::vector<int> patientListOrder(const std::vector<PatientRecord>& patients, PatientSort sort,
                                  const std::function<bool(int, int)>& lessByName);

// Order 2: creation order, that is by patient number.
bool lessByPatientId(const PatientRecord& a, const PatientRecord& b);

// Order 3: by last activity. A damaged date (not valid, not finite) counts as
// older than every real date, and all damaged dates as equal to each other.
bool lessByLastActivity(const PatientRecord& a, const PatientRecord& b);

// The value order 3 compares; -infinity for a damaged date.
double activitySortKey(const OleDateTime& lastActivity);

}  // namespace torv
