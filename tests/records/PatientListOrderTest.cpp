// Sort orders 2 and 3 of the patient list, including damaged activity dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "records/PatientListOrder.h"

namespace torv {
namespace {

PatientRecord patient(int id, double activity) {
    PatientRecord p;
    p.patientId = id;
    p.lastActivity = OleDateTime(activity);
    return p;
}

std::vector<int> idsSortedBy(std::vector<PatientRecord> patients,
                             bool (*less)(const PatientRecord&, const PatientRecord&)) {
    std::stable_sort(patients.begin(), patients.end(), less);
    std::vector<int> ids;
    for (const auto& p : patients) ids.push_back(p.patientId);
    return ids;
}

TEST(PatientListOrder, ByPatientNumberWhateverTheDates) {
    EXPECT_EQ(idsSortedBy({patient(5, 1000), patient(2, 3000), patient(9, 2000), patient(0, 4000)},
                          lessByPatientId),
              (std::vector<int>{0, 2, 5, 9}));
}

TEST(PatientListOrder, ByLastActivityWithDamagedDatesOldest) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const auto ids = idsSortedBy({patient(0, 45000.75), patient(1, nan), patient(2, 45000.25),
                                  patient(3, inf), patient(4, -inf), patient(5, 1e300), patient(6, 45000.5)},
                                 lessByLastActivity);
    // Damaged ones (NaN, infinities, out of range) first, in their list order.
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4, 5, 2, 6, 0}));
}

// std::sort relies on irreflexivity, asymmetry and transitivity of both the
// order and its equivalence; a NaN compared as a number breaks them.
TEST(PatientListOrder, LastActivityIsAStrictWeakOrdering) {
    const double values[] = {std::nan(""), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity(), 1e300, -1.5, 0.0, 45000.5, 45000.5};
    std::vector<PatientRecord> ps;
    for (double v : values) ps.push_back(patient(static_cast<int>(ps.size()), v));
    auto less = lessByLastActivity;
    auto equiv = [&](const PatientRecord& a, const PatientRecord& b) { return !less(a, b) && !less(b, a); };
    for (const auto& a : ps) {
        EXPECT_FALSE(less(a, a));
        for (const auto& b : ps) {
            if (less(a, b)) {
                EXPECT_FALSE(less(b, a));
            }
            for (const auto& c : ps) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c));
                }
                if (equiv(a, b) && equiv(b, c)) {
                    EXPECT_TRUE(equiv(a, c));
                }
            }
        }
    }
}

TEST(PatientListOrder, TheListShowsThePatientsNotDeletedInTheChosenOrder) {
    // File order: numbers 5, 2, 9 (deleted), 7; last activity 3rd, 1st, -, 2nd.
    std::vector<PatientRecord> patients = {patient(5, 300), patient(2, 100), patient(9, 50), patient(7, 200)};
    patients[2].deleted = 1;
    // The view's name order stands in for the collator: here by descending index.
    const auto byName = [](int a, int b) { return a > b; };
    struct Case {
        PatientSort sort;
        std::vector<int> indexes;
    };
    const Case cases[] = {
        {PatientSort::LastName, {3, 1, 0}},
        {PatientSort::FirstTest, {1, 0, 3}},
        {PatientSort::LatestTest, {1, 3, 0}},
        {static_cast<PatientSort>(7), {0, 1, 3}},  // a stored code of no order: file order
    };
    for (const auto& c : cases)
        EXPECT_EQ(patientListOrder(patients, c.sort, byName), c.indexes) << static_cast<int>(c.sort);

    for (auto& p : patients) p.deleted = 1;
    EXPECT_TRUE(patientListOrder(patients, PatientSort::FirstTest, {}).empty());
}

TEST(PatientListOrder, EqualKeysKeepFileOrder) {
    const std::vector<PatientRecord> patients = {patient(4, 100), patient(1, 100), patient(3, 100)};
    EXPECT_EQ(patientListOrder(patients, PatientSort::LatestTest, {}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(patientListOrder(patients, PatientSort::LastName, [](int, int) { return false; }),
              (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace torv
