#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/OleDate.h"
#include "records/SubtestScores.h"
#include "records/TestRecord.h"

namespace torv {

class Clock;
class Locale;
class TestCache;

// One examinee. Texts are Windows-1252.
struct PatientRecord {
    OleDateTime lastActivity;
    std::int32_t patientId = 0;
    int diagnosisCategory = 0;
    int diagnosisSubcategory = 0;
    std::string specifyText;
    int qwlType = 2;
    int education = 0;
    int gender = 0;
    OleDateTime dateOfBirth;  // value 0 or invalid: not entered
    std::string lastName;
    std::string firstName;
    SubtestScores qwlScores;
    std::vector<TestRecord> tests;  // memory only, rebuilt from the cache
    int deleted = 0;

    // The document's shared test cache (set when the record joins a document).
    TestCache* cache = nullptr;

    PatientRecord() = default;
    // A new patient: lastActivity now, QWL type 2, every score -1.
    PatientRecord(std::int32_t id, Clock& clock);
    virtual ~PatientRecord() = default;
    // Declared so the virtual destructor does not turn every move into a copy.
    PatientRecord(const PatientRecord&) = default;
    PatientRecord(PatientRecord&&) noexcept = default;
    PatientRecord& operator=(const PatientRecord&) = default;
    PatientRecord& operator=(PatientRecord&&) noexcept = default;

    std::string FullName() const;
    std::string GenderText() const;
    std::string EducationText() const;
    // "?" without a date, otherwise like "Aug 18, 1954" (month from the locale).
    std::string DateOfBirthText(Locale& locale) const;
    std::string CategoryText() const;
    std::string SubcategoryText() const;
    bool HasQwlScores() const;
    bool hasDateOfBirth() const;
    void TouchActivity(Clock& clock);

    // Tests from the shared cache (refreshed first).
    void RefreshTests();
    int TestCount();
    const TestRecord* GetTest(int index);
    int FindTestIndex(std::int32_t testId);  // 0 when no test has it
    // Appends the test, puts it in the cache and writes it to the tests file.
    bool AddTest(const TestRecord& test);

    static constexpr std::size_t kSize = 367;
    void encode(unsigned char* out) const;
    // Decodes a stored record. Codes outside their tables are kept as read
    // (their texts are then empty); `damaged` is set for non-finite dates.
    static PatientRecord decode(const unsigned char* in, bool* damaged = nullptr);
    // The same into `r` in place (its strings keep their storage), so a list
    // decodes straight into its own elements without a copy per record.
    static void decodeInto(const unsigned char* in, PatientRecord& r, bool* damaged = nullptr);
};

// "%#d": the day without a leading zero, month name and year ("Aug 8, 1954").
std::string formatShortDate(const DateParts& parts, Locale& locale);

}  // namespace torv
