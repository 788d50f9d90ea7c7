/*
 * Turns a patient record into editable dialog values and back again, with PatientDetailsEntry as
 * the state in between. initialEntry fills the entry, and categoryChanged and subcategoryChanged
 * keep its enabled flags in step with the selections. validate then relies on those flags to
 * decide which fields are required, and apply uses them to decide which values are stored. The
 * flags must therefore be brought up to date after each new selection and before either of them is
 * called.
 */
#include "records/PatientDetailsRules.h"

#include <cctype>
#include <string_view>

#include "platform/Numbers.h"
#include "records/PatientRecord.h"
#include "records/Vocabulary.h"

namespace torv {

namespace {

// Both tables are indexed by month - 1. What initialEntry shows comes from this one, and readMonth
// accepts it back.
const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthName[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Empty text is refused, and so are signs, so "-5" never reaches parseInteger.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The unsigned casts matter because std::tolower is undefined for negative char values.
        // Bytes from 0x80 up must match exactly, which keeps the locale out of the comparison.
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) {
            if (x != y) return false;
        } else if (std::tolower(x) != std::tolower(y)) {
            return false;
        }
    }
    return true;
}

// 1..12, or 0 when the text is not a month.
int readMonth(std::string_view text) {
    // Text made only of digits is never tried as a name: "08" gives 8 and "13" gives 0.
    if (allDigits(text)) {
        const auto n = parseInteger(text);
        return n && *n >= 1 && *n <= 12 ? static_cast<int>(*n) : 0;
    }
    // Only the full name or the three-letter form matches, in either case, so "mar" gives 3 but
    // "Sept" gives 0.
    for (int m = 0; m < 12; ++m)
        if (equalsIgnoringCase(text, kMonthAbbrev[m]) || equalsIgnoringCase(text, kMonthName[m]))
            return m + 1;
    return 0;
}

// Finds the word anywhere in the text and in any case, folding ASCII letters only. The text must
// not be null.
bool containsSpecify(const char* text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.find("SPECIFY") != std::string::npos;
}

// These categories take free text in place of a subcategory.
bool specifyByCategory(int category) { return category == 3 || category == 5; }

bool validCategory(int category) { return category >= 0 && category < kCategoryCount; }

// Enabled states for the current category, without touching the subcategory.
void enableForCategory(PatientDetailsEntry& e) {
    e.specifyEnabled = false;
    if (!validCategory(e.category)) {
        e.subcategoryEnabled = false;
        return;
    }
    if (specifyByCategory(e.category)) {
        e.subcategoryEnabled = false;
        e.specifyEnabled = true;
        return;
    }
    // "Specify" stays disabled here until subcategoryChanged finds that the chosen subcategory
    // asks for it.
    e.subcategoryEnabled = true;
}

constexpr char kUnstorableHint[] =
    " holds characters that cannot be stored. Please use only Western European letters and "
    "signs.\n";

}  // namespace

// A month out of range gives an empty string, never null.
const char* englishMonthAbbrev(int month) {
    return month >= 1 && month <= 12 ? kMonthAbbrev[month - 1] : "";
}

PatientDetailsEntry initialEntry(const PatientRecord& record, PatientDialogMode mode) {
    PatientDetailsEntry e;
    if (mode == PatientDialogMode::Modify) {
        e.firstName = record.firstName;
        e.lastName = record.lastName;
        // Stored values outside the known range fall back to the first choice, while an unknown
        // category becomes -1, which validate refuses until the user picks one.
        e.gender = record.gender >= 0 && record.gender < kGenderCount ? record.gender : 0;
        e.education =
            record.education >= 0 && record.education < kEducationCount ? record.education : 0;
        e.category = validCategory(record.diagnosisCategory) ? record.diagnosisCategory : -1;
        e.specify = record.specifyText;
        e.qwlType = qwlTypeIndex(record.qwlType);
        // Zero is what apply stores when the date was left out, so the placeholders stay in that
        // case.
        if (record.dateOfBirth.valid() && record.dateOfBirth.value() != 0) {
            if (const auto p = record.dateOfBirth.parts()) {
                // English, not the locale's name: the date reader takes English
                // names only, so a German "Mär" would refuse an unchanged save.
                e.month = englishMonthAbbrev(p->month);
                e.day = formatC("%d", p->day);
                e.year = formatC("%d", p->year);
            }
        }
    }
    // The category must be set before this call. The stored subcategory is then restored only if
    // it is in range for that category, and subcategoryChanged settles whether "Specify" is
    // enabled.
    enableForCategory(e);
    if (e.subcategoryEnabled && mode == PatientDialogMode::Modify &&
        record.diagnosisSubcategory >= 0 &&
        record.diagnosisSubcategory < subcategoryCount(e.category)) {
        e.subcategory = record.diagnosisSubcategory;
        subcategoryChanged(e);
    }
    return e;
}

// Text already typed under "Specify" stays in the entry, even while the box is disabled; apply
// leaves it out of the record.
void categoryChanged(PatientDetailsEntry& e) {
    e.subcategory = -1;
    enableForCategory(e);
}

void subcategoryChanged(PatientDetailsEntry& e) {
    // With nothing selected the flags stay as enableForCategory left them.
    if (e.subcategory < 0) return;
    e.specifyEnabled = containsSpecify(subcategoryText(e.category, e.subcategory)) ||
                       specifyByCategory(e.category);
}

std::optional<OleDateTime> readDateOfBirth(const std::string& monthText, const std::string& dayText,
                                           const std::string& yearText) {
    const std::string_view y = trimmed(yearText), m = trimmed(monthText), d = trimmed(dayText);
    // Four digits are required, so "54" is refused instead of being given a century.
    if (y.size() < 4 || !allDigits(y) || !allDigits(d)) return std::nullopt;
    const int month = readMonth(m);
    const auto year = parseInteger(y);
    const auto day = parseInteger(d);
    // The ranges are checked before the casts to int below, so no large number can be cut down to
    // a plausible one. February 31 passes this test and is left to fromParts and valid().
    if (month == 0 || !year || !day || *day < 1 || *day > 31 || *year > 9999) return std::nullopt;
    const OleDateTime date =
        OleDateTime::fromParts(static_cast<int>(*year), month, static_cast<int>(*day));
    if (!date.valid()) return std::nullopt;
    return date;
}

PatientDetailsResult validate(const PatientDetailsEntry& e) {
    PatientDetailsResult r;
    // Lines add up while the focus is overwritten: with the first name and the diagnosis missing,
    // both lines are shown and the focus goes to Category.
    auto fail = [&r](const std::string& line, PatientControl control) {
        r.message += line;
        r.focus = control;
    };
    if (e.firstNameUnstorable)
        fail(std::string("The first name") + kUnstorableHint, PatientControl::FirstName);
    else if (e.firstName.empty())
        fail("Please enter a first name.\n", PatientControl::FirstName);
    if (e.lastNameUnstorable)
        fail(std::string("The last name") + kUnstorableHint, PatientControl::LastName);
    else if (e.lastName.empty())
        fail("Please enter a last name.\n", PatientControl::LastName);
    if (e.category < 0) fail("Please enter a diagnosis.\n", PatientControl::Category);
    // Without a category this box is disabled, so a missing diagnosis adds one line and not two.
    if (e.subcategoryEnabled && e.subcategory < 0)
        fail("Please enter a category for your diagnosis.\n", PatientControl::Subcategory);
    // Text in a disabled box is not checked, because apply does not store it.
    if (e.specifyEnabled) {
        if (e.specifyUnstorable)
            fail(std::string("The \"Specify\" text") + kUnstorableHint, PatientControl::Specify);
        else if (e.specify.empty())
            fail("Please fill in the \"Specify\" box.\n", PatientControl::Specify);
    }

    std::optional<OleDateTime> date;
    // The date is optional and counts as given only when all three fields are filled in. "08",
    // "18" and "YYYY" count as left out, so no error is raised and the result is zero.
    const bool dateGiven = !e.month.empty() && !e.day.empty() && !e.year.empty() &&
                           e.month != kMonthPlaceholder && e.day != kDayPlaceholder &&
                           e.year != kYearPlaceholder;
    if (dateGiven) {
        date = readDateOfBirth(e.month, e.day, e.year);
        if (!date)
            fail(
                "Date of birth is not valid or is incorrectly formatted. The correct format is MM "
                "DD YYYY. Example: 08 18 1954\n",
                PatientControl::Month);
    }

    // An empty message is the only sign of success, so every failing check must add some text.
    if (!r.message.empty()) {
        r.caption = "Error!";
        r.icon = Icon::Error;
        return r;
    }
    r.ok = true;
    r.focus = PatientControl::None;
    r.dateOfBirth = date ? *date : OleDateTime(0.0);
    return r;
}

PatientDetailsResult apply(const PatientDetailsEntry& e, PatientRecord& record) {
    PatientDetailsResult r = validate(e);
    if (!r.ok) return r;
    record.dateOfBirth = r.dateOfBirth;
    record.education = e.education;
    record.gender = e.gender;
    record.firstName = e.firstName;
    record.lastName = e.lastName;
    record.diagnosisCategory = e.category;
    // Values behind disabled controls are not stored: a category 3 patient gets subcategory -1 and
    // the typed text, while a subcategory without "Specify" clears any text left from an earlier
    // choice.
    record.diagnosisSubcategory = e.subcategoryEnabled ? e.subcategory : -1;
    record.specifyText = e.specifyEnabled ? e.specify : std::string();
    record.qwlType = qwlTypeIndex(e.qwlType);
    return r;
}

}  // namespace torv
