/*
 * Holds one patient in memory and converts it to and from its fixed-size stored form. encode and
 * decodeInto spell out the same byte offsets, so a change to one needs the same change in the
 * other. The test methods refresh a list copied from the shared cache before they answer, which
 * makes an index or pointer they return good only until the next refresh.
 */
#include "records/PatientRecord.h"

#include <cmath>
#include <cstring>

#include "platform/DataFiles.h"
#include "platform/Ports.h"
#include "platform/Text1252.h"
#include "records/TestCache.h"
#include "records/Vocabulary.h"

namespace torv {

namespace {

// A byte field is a signed byte; -1 goes out as 0xFF.
unsigned char toByte(int v) { return static_cast<unsigned char>(static_cast<signed char>(v)); }
// Going through signed char restores the sign: 0xFF reads back as -1, not 255.
int fromByte(unsigned char b) { return static_cast<signed char>(b); }

// -1 fits every category; with five subcategories, 0 to 4 fit as well and 5 does not.
bool subcategoryFits(int category, int subcategory) {
    if (subcategory == -1) return true;
    const int count = subcategoryCount(category);
    // Categories without subcategories only ever held -1 or the initial 0.
    return count == 0 ? subcategory == 0 : subcategory >= 0 && subcategory < count;
}

}  // namespace

PatientRecord::PatientRecord(std::int32_t id, Clock& clock)
    : lastActivity(clock.now()), patientId(id), dateOfBirth(0.0) {}

std::string PatientRecord::FullName() const { return lastName + ", " + firstName; }

std::string PatientRecord::GenderText() const {
    return gender >= 0 && gender < kGenderCount ? genderText(gender) : "?";
}

std::string PatientRecord::EducationText() const {
    return education >= 0 && education < kEducationCount ? educationText(education) : "?";
}

bool PatientRecord::hasDateOfBirth() const { return dateOfBirth.valid() && dateOfBirth.value() != 0; }

std::string formatShortDate(const DateParts& parts, Locale& locale) {
    return locale.monthAbbrev(parts.month) + " " + std::to_string(parts.day) + ", " +
           std::to_string(parts.year);
}

std::string PatientRecord::DateOfBirthText(Locale& locale) const {
    if (!hasDateOfBirth()) return "?";
    const auto parts = dateOfBirth.parts();
    return parts ? formatShortDate(*parts, locale) : "?";
}

std::string PatientRecord::CategoryText() const { return categoryText(diagnosisCategory); }

std::string PatientRecord::SubcategoryText() const {
    return subcategoryText(diagnosisCategory, diagnosisSubcategory);
}

// A score of -1 means none. decodeInto also turns unreadable scores into -1, so those do not count
// here.
bool PatientRecord::HasQwlScores() const {
    for (int i = 0; i < SubtestScores::kCount; ++i)
        if (qwlScores[i] != -1) return true;
    return false;
}

void PatientRecord::TouchActivity(Clock& clock) { lastActivity = OleDateTime(clock.now()); }

void PatientRecord::RefreshTests() {
    // A record that has not joined a document has no cache and keeps the tests it has.
    if (!cache) return;
    cache->refresh();
    tests = cache->testsOf(patientId);
}

int PatientRecord::TestCount() {
    RefreshTests();
    return static_cast<int>(tests.size());
}

// The pointer leads into tests, which the next refresh replaces, so it must not be kept across
// another call that refreshes.
const TestRecord* PatientRecord::GetTest(int index) {
    RefreshTests();
    if (index < 0 || index >= static_cast<int>(tests.size())) return nullptr;
    return &tests[static_cast<std::size_t>(index)];
}

int PatientRecord::FindTestIndex(std::int32_t testId) {
    RefreshTests();
    for (std::size_t i = 0; i < tests.size(); ++i)
        if (tests[i].testId == testId) return static_cast<int>(i);
    return 0;
}

// The list and the cache take the test before the file does, so a failed Save leaves it in both. A
// caller that wants no trace of a failed test saves it first, as the document does.
bool PatientRecord::AddTest(const TestRecord& test) {
    // A test without a drawn number would overwrite the count word's neighbours.
    if (!cache || test.testId < 0) return false;
    tests.push_back(test);
    cache->add(test);
    return test.Save(cache->env());
}

void PatientRecord::encode(unsigned char* out) const {
    writeTextField(out, lastName);
    writeTextField(out + 100, firstName);
    out[200] = toByte(gender);
    // These defaults are day zero of OLE dates, so a missing date, or one that cannot be split
    // into parts, is stored as not entered.
    int month = 12, day = 30, year = 1899;
    if (hasDateOfBirth()) {
        if (const auto p = dateOfBirth.parts()) {
            month = p->month;
            day = p->day;
            year = p->year;
        }
    }
    out[201] = toByte(month);
    out[202] = toByte(day);
    // Fields are packed without padding: the year starts at 203, straight after the day byte.
    putI32(out + 203, year);
    out[207] = toByte(education);
    putF64(out + 208, lastActivity.value());
    putI32(out + 216, patientId);
    // Between 220 and 260 there is room for five 8-byte scores; more would run into qwlType.
    for (int i = 0; i < SubtestScores::kCount; ++i) putF64(out + 220 + 8 * i, qwlScores[i]);
    out[260] = toByte(qwlType);
    out[261] = toByte(diagnosisCategory);
    out[262] = toByte(diagnosisSubcategory);
    writeTextField(out + 263, specifyText);
    // The last word ends at 363 + 4 = 367, which is kSize.
    putI32(out + 363, deleted);
}

namespace {

// A NUL-ended text field of kTextFieldSize bytes, as readTextField reads it.
inline void assignTextField(std::string& out, const unsigned char* field) {
    // Text that fills the field has no NUL; the search stops at the field's end and the whole
    // field is taken.
    const void* nul = std::memchr(field, 0, kTextFieldSize);
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - field) : kTextFieldSize;
    out.assign(reinterpret_cast<const char*>(field), length);
}

}  // namespace

PatientRecord PatientRecord::decode(const unsigned char* in, bool* damaged) {
    PatientRecord r;
    decodeInto(in, r, damaged);
    return r;
}

// Overwrites the stored fields and empties tests, but leaves cache alone, so the caller sets that
// afterwards.
void PatientRecord::decodeInto(const unsigned char* in, PatientRecord& r, bool* damaged) {
    assignTextField(r.lastName, in);
    assignTextField(r.firstName, in + 100);
    r.gender = fromByte(in[200]);
    const int month = fromByte(in[201]);
    const int day = fromByte(in[202]);
    const int year = getI32(in + 203);
    // 30 Dec 1899 is how "not entered" is stored; other impossible dates read as none.
    r.dateOfBirth = OleDateTime::fromParts(year, month, day);
    if (!r.dateOfBirth.valid()) r.dateOfBirth = OleDateTime(0.0);
    r.education = fromByte(in[207]);
    const double activity = getF64(in + 208);
    r.lastActivity = OleDateTime(activity);
    r.patientId = getI32(in + 216);
    // A non-finite activity date is reported but kept as read, unlike a score, so code that
    // compares dates has to cope with it.
    bool bad = !std::isfinite(activity);
    for (int i = 0; i < SubtestScores::kCount; ++i) {
        r.qwlScores[i] = getF64(in + 220 + 8 * i);
        if (!std::isfinite(r.qwlScores[i])) {
            r.qwlScores[i] = -1;
            bad = true;
        }
    }
    r.qwlType = fromByte(in[260]);
    r.diagnosisCategory = fromByte(in[261]);
    r.diagnosisSubcategory = fromByte(in[262]);
    assignTextField(r.specifyText, in + 263);
    r.deleted = getI32(in + 363);
    // A record used again would otherwise keep the tests of the patient it held before.
    r.tests.clear();
    if (damaged) {
        const int type = qwlTypeIndex(r.qwlType);
        bad = bad || r.gender < 0 || r.gender >= kGenderCount || r.education < 0 ||
              r.education >= kEducationCount || type < 0 || type >= kQwlTypeCount ||
              r.diagnosisCategory < -1 || r.diagnosisCategory >= kCategoryCount ||
              !subcategoryFits(r.diagnosisCategory, r.diagnosisSubcategory) ||
              (r.deleted != 0 && r.deleted != 1);
        *damaged = bad;
    }
}

}  // namespace torv
