// Sort orders 2 and 3 of the patient list as strict weak orderings over
// patient records. Order 1 (names by the locale's collation) belongs to the
// view, which has the collator.
#pragma once

#include "records/PatientRecord.h"

namespace torv {

// Order 2: creation order, that is by patient number.
bool lessByPatientId(const PatientRecord& a, const PatientRecord& b);

// Order 3: by last activity. A damaged date (not valid, not finite) counts as
// older than every real date, and all damaged dates as equal to each other.
bool lessByLastActivity(const PatientRecord& a, const PatientRecord& b);

// The value order 3 compares; -infinity for a damaged date.
double activitySortKey(const OleDateTime& lastActivity);

}  // namespace torv
