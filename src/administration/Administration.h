// The controller of a computerized administration: Begin gives immediate
// recognition and says when the delayed part is due; Resume gives the
// remaining sections in their fixed order. Also the scores, tree lines and
// combo label of a test, read back from the sections' result files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "administration/ScoreSlots.h"
#include "administration/TestSection.h"
#include "records/TestRecord.h"

namespace torv {

class Locale;

// Stores the test record with its new progress (the first time at Begin it
// is added to the patient, afterwards rewritten in place). Called the moment
// a section's answers are on disk, before any further screen; false when the
// record could not be written, which makes that section not count.
using StoreTest = std::function<bool(const TestRecord&)>;

// Administers the first section of `test` (sectionsCompleted 0). True, with
// `valid` and sectionsCompleted 1, when it was completed and stored; in fast
// mode the remaining sections follow at once.
bool beginAdministration(TestRecord& test, const SectionContext& context, bool fast,
                         const StoreTest& store);

// Administers the sections after sectionsCompleted (1..4), advancing it after
// each section that was completed and stored; stops at the first that was
// broken off or could not be saved. 0 and 5 administer nothing.
void resumeAdministration(TestRecord& test, const SectionContext& context, bool fast,
                          const StoreTest& store);

// Counts typed into the oral results dialog for one test.
struct OralEntry {
    double date = 0.0;  // OLE date of the test
    std::int32_t versionId = 0;
    int sections = 0;  // k: 1 IR, 2 with DR and CNS, 3 with PA, 4 with FR
    int irCorrect = 0;
    int drCorrect = 0;
    int cnsAgreements = 0;
    int paCorrect = 0;
    int frCorrect = 0;
    // Picture versions only: archetype and variation trials right.
    int archetypes = 0;
    int variations = 0;
};

enum class OralResult {
    Stored,      // every entered section written and the test stored
    Refused,     // a count outside 1..4: nothing drawn or written
    NoContent,   // the version has no content (the examiner was told): not valid
    NotWritten,  // a section or the test could not be written, or the DR pattern
                 // was refused: the test is not stored
};

// Hands out a fresh testId; negative when none could be drawn.
using DrawTestId = std::function<std::int32_t()>;

// Entered scores: `test` (its patientId set by the caller) becomes an oral
// record of `entry`, each entered section's record is written from its count,
// the last section first, and only then is the test stored. Anything short of
// Stored leaves the entry to be confirmed again.
OralResult recordOralAdministration(TestRecord& test, const OralEntry& entry,
                                    const SectionContext& context, const DrawTestId& draw,
                                    const StoreTest& store);

// "Time Now: 2:55 PM\nAdminister Delayed TORV at 3:05 PM" for 14:55.
std::string timingText(double oleNow);
// "2:55 PM": the hour without a leading zero and a fixed AM/PM.
std::string clockText(int hour, int minute);

ScoreSlots scores(const TestRecord& test, const SectionContext& context);
// The lines under the test's item in the test tree.
std::vector<std::string> sectionTreeLines(const TestRecord& test, const SectionContext& context);
// "TORV Administered " + the date and time in the user's form.
std::string comboLabel(const TestRecord& test, Locale& locale);

// The stored effort answer (1 Yes, 2 No) of a finished test; 0 otherwise.
int EffortAnswer(const TestRecord& test, const SectionContext& context);

// Whether the test was given on the computer: 1 yes, 0 no (entered scores),
// -1 when that cannot be told. Without a recorded mode (0, older records) the
// stored answers of the latest completed sections decide.
int WasComputerAdministered(const TestRecord& test, const SectionContext& context);

// What the examiner is told when a finished section's answers could not be written.
inline constexpr char kSectionNotSavedText[] =
    "The answers of this part of the test could not be saved. This part must be given again.";

}  // namespace torv
