// The rules of the patient details dialog, apart from its widgets: what the
// controls show on opening, which of them are enabled, what OK accepts and
// what it copies into the record. Texts are Windows-1252.
#pragma once

#include <optional>
#include <string>

#include "platform/OleDate.h"
#include "platform/Ports.h"
#include "records/RecordDialogs.h"

namespace torv {

struct PatientRecord;

// The dialog's controls, numbered by their control ids.
enum class PatientControl {
    None = 0,
    FirstName = 1009,
    LastName = 1010,
    Gender = 1003,
    Month = 1012,
    Day = 1013,
    Year = 1014,
    Education = 1015,
    Category = 1109,
    Subcategory = 1110,
    Specify = 1112,
};

inline constexpr char kMonthPlaceholder[] = "MM";
inline constexpr char kDayPlaceholder[] = "DD";
inline constexpr char kYearPlaceholder[] = "YYYY";

struct PatientDetailsEntry {
    std::string firstName, lastName;
    std::string month = kMonthPlaceholder, day = kDayPlaceholder, year = kYearPlaceholder;
    std::string specify;
    int gender = 0, education = 0;
    int category = -1, subcategory = -1;  // -1: nothing selected
    bool subcategoryEnabled = false, specifyEnabled = false;
    int qwlType = 2;  // carried through, import marks already cleared
    // Set by the edge when a typed text has no Windows-1252 form: the data
    // files could not hold it, so OK refuses it instead of storing a mangled text.
    bool firstNameUnstorable = false, lastNameUnstorable = false, specifyUnstorable = false;
};

// Opening values: placeholders for a new patient, the record's values when
// modifying (the stored subcategory stays selected).
PatientDetailsEntry initialEntry(const PatientRecord& record, PatientDialogMode mode);

// A new category was picked: the subcategory is cleared and the enabled states follow.
void categoryChanged(PatientDetailsEntry& entry);
// A subcategory was picked: "Specify" follows its text.
void subcategoryChanged(PatientDetailsEntry& entry);

struct PatientDetailsResult {
    bool ok = false;
    std::string message;  // every failing line, in check order
    std::string caption;
    Icon icon = Icon::None;
    PatientControl focus = PatientControl::None;  // the last failing control
    OleDateTime dateOfBirth{0.0};  // on success: the date read, or zero when left out
};

PatientDetailsResult validate(const PatientDetailsEntry& entry);

// Reads a date of birth typed as month, day and year (month as a number or
// an English month name); nothing when it is not a valid date.
std::optional<OleDateTime> readDateOfBirth(const std::string& month, const std::string& day,
                                           const std::string& year);

// Validates and, only when that succeeds, copies the entry into the record.
PatientDetailsResult apply(const PatientDetailsEntry& entry, PatientRecord& record);

// English month abbreviation "Jan".."Dec" of month 1..12.
const char* englishMonthAbbrev(int month);

}  // namespace torv
