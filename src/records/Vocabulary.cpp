/*
 * Holds the fixed word tables as static arrays and translates between a stored index and its text
 * in both directions. Index to text goes through bounds-checked reads that give "" instead of
 * failing, so callers may pass an unchecked stored value. Text to index is a linear search over
 * the same tables, so a position in a table is the code itself: reordering or inserting entries
 * changes the meaning of indexes already stored. The returned pointers refer to string literals
 * and are not to be freed.
 */
#include "records/Vocabulary.h"

namespace torv {

namespace {

// "?" sits at index 0, the same value GenderIndex returns for a text it does not find.
const char* const kGender[kGenderCount] = {"?", "Male", "Female"};

const char* const kEducation[kEducationCount] = {
    "?",
    "6 Years or Less",
    "7 - 11 Years",
    "High School Graduate",
    "1 Year College",
    "2 Years College",
    "3 Years College",
    "College Degree",
    "Masters Degree",
    "Post-Masters Work",
    "Doctoral (MD, PhD..)",
};

const char* const kQwlType[kQwlTypeCount] = {"Oral", "Computer", "No", "Later"};

const char* const kCategory[kCategoryCount] = {
    "Traumatic Brain Injury", "Neurological disease",  "Psychiatric disorder",
    "General medical problem", "Volunteer or student", "Other (please specify)",
};

// Each count must equal the number of texts filled in for that row of the grid below.
// SubcategoryIndex compares every slot under the count with a std::string, which must not meet a
// null slot. The longest row, 19, also sets the grid's width.
const int kSubcategoryCounts[kCategoryCount] = {8, 19, 16, 0, 5, 0};

// A fixed grid; slots past a row's end stay null.
const char* const kSubcategory[kCategoryCount][kSubcategorySlots] = {
    {
        "Mild head injury (GCS 13-15) with normal brain scan",
        "Mild head injury (GCS 13-15) with abnormal brain scan",
        "Moderate brain injury (GCS 9-12) with normal brain scan",
        "Moderate brain injury (GCS 9-12) with abnormal brain scan",
        "Severe brain injury (GCS 8 or less) with normal brain scan",
        "Severe brain injury (GCS 8 or less) with abnormal brain scan",
        "Insufficient data to determine head injury severity, probably mild",
        "Insufficient data to determine head injury severity, probably moderate-severe",
    },
    {
        "Brain tumor",
        "Stroke",
        "Ruptured aneurysm",
        "Seizure disorder",
        "Non-epileptic seizures (pseudoseizures)",
        "Multiple Sclerosis",
        "Multi-infarct dementia (early, living in community, unsupervised)",
        "Multi-infarct dementia (early, living in community, always supervised)",
        "Multi-infarct dementia (advanced, in an institution, needs 24 hours a day care)",
        "Other dementia (early, please specify if known)",
        "Other dementia (advanced, please specify if known)",
        "Fetal Alcohol Syndrome with mental retardation",
        "Fetal Alcohol Syndrome without mental retardation",
        "Mental retardation of other cause",
        "Degenerative motor disease (e.g. Parkinsons, ALS)",
        "Alcohol dependence",
        "Korsakoff or Wernicke\x92s encephalopathy",
        "Other toxic condition (please specify)",
        "Other neurological condition (please specify)",
    },
    {
        "Major depression (never been a psychiatric inpatient)",
        "Major depression (has been or is a psychiatric inpatient)",
        "Bipolar disorder",
        "Schizophrenia or other psychotic disorder (incl. depression with psychotic symptoms)",
        "Post Traumatic Stress Disorder",
        "Obsessive-compulsive disorder",
        "Anxiety based disorder, other than PTSD or OCD",
        "Fibromyalgia",
        "Chronic fatigue syndrome",
        "Pain disorder",
        "Attention deficit disorder with hyperactivity",
        "Learning disability",
        "Conduct disorder",
        "Antisocial personality disorder",
        "Other personality disorder",
        "Other (please specify)",
    },
    {},
    {
        "Job applicant",
        "Normal volunteer for study, good effort on testing is reasonably assumed",
        "Volunteer simulator (i.e. was asked to fake impairment on testing)",
        "Student claiming learning disability, requesting special accommodation in studies",
        "Other (please specify)",
    },
    {},
};

const char* entry(const char* const* table, int count, int index) {
    return index >= 0 && index < count ? table[index] : "";
}

}  // namespace

const char* genderText(int index) { return entry(kGender, kGenderCount, index); }
const char* educationText(int index) { return entry(kEducation, kEducationCount, index); }
// The index must already be free of the pass and fail marks: 9 is outside the table and gives "",
// while qwlTypeIndex(9) is 1, "Computer".
const char* qwlTypeText(int index) { return entry(kQwlType, kQwlTypeCount, index); }
const char* categoryText(int index) { return entry(kCategory, kCategoryCount, index); }

const char* subcategoryText(int category, int subcategory) {
    if (category < 0 || category >= kCategoryCount || subcategory < 0 ||
        subcategory >= kSubcategorySlots)
        return "";
    // The check above tests the grid's width, not the row's own count, so category 0 with
    // subcategory 8 gets here and finds a null slot.
    const char* text = kSubcategory[category][subcategory];
    return text ? text : "";
}

int subcategoryCount(int category) {
    return category >= 0 && category < kCategoryCount ? kSubcategoryCounts[category] : 0;
}

int CategoryIndex(const std::string& text) {
    for (int i = 0; i < kCategoryCount; ++i)
        if (text == kCategory[i]) return i;
    // Not 0, as in the gender and education lookups, because index 0 is a real category here.
    return -1;
}

// The text must be in Windows-1252 like the table: the Korsakoff entry does not match if its
// apostrophe arrives as UTF-8.
int SubcategoryIndex(int category, const std::string& text) {
    // An invalid category has a count of 0, so the loop ends before the table is indexed with it.
    const int count = subcategoryCount(category);
    for (int i = 0; i < count; ++i)
        if (text == kSubcategory[category][i]) return i;
    return -1;
}

int GenderIndex(const std::string& text) {
    for (int i = 0; i < kGenderCount; ++i)
        if (text == kGender[i]) return i;
    return 0;
}

int EducationIndex(const std::string& text) {
    for (int i = 0; i < kEducationCount; ++i)
        if (text == kEducation[i]) return i;
    // An unknown text and "?" itself both give 0, so a caller cannot tell them apart.
    return 0;
}

}  // namespace torv
