/*
 * Runs a memory test as a chain of up to five sections, for word and for picture versions, and
 * derives results from what was stored. The completed count in the test record drives it all: it
 * picks the next section, limits which scores are read and tells whether a test can resume. A
 * first visit gives section one, a later one continues from the count, and fast mode runs both in
 * one go. Oral entry bypasses the screens and writes section records from totals. Scores, tree
 * lines and the origin check rebuild section objects from the test and version ids.
 */
#include "administration/Administration.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "administration/EffortQuestionSection.h"
#include "administration/FreeRecallSection.h"
#include "administration/Lockdown.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/RecognitionSection.h"
#include "administration/Screens.h"
#include "administration/VersionCatalog.h"
#include "administration/VisualFreeRecallSection.h"
#include "administration/VisualPairedAssociatesSection.h"
#include "administration/VisualRecognitionSection.h"
#include "platform/Numbers.h"
#include "platform/OleDate.h"

namespace torv {

namespace {

constexpr char kNoWordList[] = "Error opening wordlist file!";
constexpr char kNoPictureList[] = "Error opening picturelist file!";
// The entered DR and CNS counts fit no pattern.
constexpr char kInvalidCns[] = "Error! Invalid CNS score.";

// Without a user interface the message is dropped silently, so callers must still report failure
// through their return value.
void tell(const SectionContext& context, const char* text, Icon icon) {
    if (context.env.ui) context.env.ui->message(text, "TORV", icon, Buttons::Ok);
}

// The content check of both visits; false (after the message) when the
// version's content is missing.
bool contentPresent(const SectionContext& context, std::int32_t versionId) {
    // Without a catalog this is false, so the failure is then reported with the word list message.
    // Only the list matching the version's kind is looked up; a list of the other kind does not
    // make the content present.
    const bool picture = context.catalog && context.catalog->isPictureVersion(versionId);
    const bool present =
        context.catalog && (picture ? context.catalog->pictureList(versionId) != nullptr
                                    : context.catalog->wordList(versionId) != nullptr);
    if (!present) tell(context, picture ? kNoPictureList : kNoWordList, Icon::Error);
    return present;
}

// Chooses between the two section families. Writing and reading a test must both go through this
// same choice, or records written by one family would be read back by the other.
bool visual(const SectionContext& context, const TestRecord& test) {
    return context.catalog && context.catalog->isPictureVersion(test.versionId);
}

// The section that brings a picture test from `completed` to completed + 1.
std::unique_ptr<TestSection> pictureSectionAfter(int completed, const SectionContext& context,
                                                 const TestRecord& test) {
    // The case order fixes the section order: immediate recognition, delayed recognition, paired
    // associates, free recall, effort question. The count comparisons in the score functions and
    // the oral entry rely on the same order. A count of 5 or more, or a negative one, gives null.
    switch (completed) {
        case 0:
            return std::make_unique<VisualImmediateRecognitionSection>(context, test.testId,
                                                                       test.versionId);
        case 1:
            return std::make_unique<VisualDelayedRecognitionSection>(context, test.testId,
                                                                     test.versionId);
        case 2:
            return std::make_unique<VisualPairedAssociatesSection>(context, test.testId,
                                                                   test.versionId);
        case 3:
            return std::make_unique<VisualFreeRecallSection>(context, test.testId, test.versionId);
        case 4:
            return std::make_unique<EffortQuestionSection>(context, test.testId, test.versionId);
        default:
            return nullptr;
    }
}

// The section that brings a test from `completed` to completed + 1.
std::unique_ptr<TestSection> sectionAfter(int completed, const SectionContext& context,
                                          const TestRecord& test) {
    if (visual(context, test)) return pictureSectionAfter(completed, context, test);
    // Same order as the picture switch, with the effort question class shared by both. Changing
    // one switch alone would make a given count mean different sections for the two kinds of test.
    switch (completed) {
        case 0:
            return std::make_unique<ImmediateRecognitionSection>(context, test.testId,
                                                                 test.versionId);
        case 1:
            return std::make_unique<DelayedRecognitionSection>(context, test.testId,
                                                               test.versionId);
        case 2:
            return std::make_unique<PairedAssociatesSection>(context, test.testId, test.versionId);
        case 3:
            return std::make_unique<FreeRecallSection>(context, test.testId, test.versionId);
        case 4:
            return std::make_unique<EffortQuestionSection>(context, test.testId, test.versionId);
        default:
            return nullptr;
    }
}

// One section. The new count is set and stored from inside administer(),
// right after the answers were written and before the end-of-part lock.
SectionOutcome giveSection(TestRecord& test, const SectionContext& context, bool fast,
                           const StoreTest& store) {
    // Both values are kept for the rollback. On a first section the old validity is false, so a
    // failed save leaves the test invalid; on a later section the earlier state returns and the
    // parts already stored stay usable.
    const int before = test.sectionsCompleted;
    const bool wasValid = test.valid;
    auto section = sectionAfter(before, context, test);
    if (!section) return SectionOutcome::BrokenOff;
    // The record is changed before it is stored, so the stored copy already carries the new count.
    // With 2 sections done the count becomes 3, then store runs; if store returns false the count
    // is 2 again and the section is told of the failure. An empty store function counts as
    // success.
    const SectionOutcome outcome = section->administer(fast, [&] {
        test.sectionsCompleted = before + 1;
        test.valid = true;
        if (!store || store(test)) return true;
        test.sectionsCompleted = before;
        test.valid = wasValid;
        return false;
    });
    // Restores once more for a save that failed outside the callback's own rollback; doing it
    // twice is harmless. Other outcomes keep whatever the callback set, so a section broken off
    // after its save still counts as completed.
    if (outcome == SectionOutcome::SaveFailed) {
        test.sectionsCompleted = before;
        test.valid = wasValid;
        if (context.screens) context.screens->message(kSectionNotSavedText, "TORV");
    }
    return outcome;
}

// Only a notice: the administration goes on without the lock. Fast mode skips it.
void noticeMissingLock(const SectionContext& context, bool fast) {
    if (!fast && context.lockdown && !context.lockdown->available() && context.screens)
        context.screens->message(kLockUnavailableText, kLockUnavailableCaption);
}

void continueChain(TestRecord& test, const SectionContext& context, bool fast,
                   const StoreTest& store) {
    // The count moves only through the save callback in giveSection, so the loop depends on
    // Completed meaning that the callback ran. Starting at 1 it gives four sections and ends when
    // the count reaches 5; any other outcome ends it early, with the count at the last saved
    // section.
    while (test.sectionsCompleted >= 1 && test.sectionsCompleted <= 4)
        if (giveSection(test, context, fast, store) != SectionOutcome::Completed) return;
}

}  // namespace

// Twelve-hour clock from a 0 to 23 hour. Hours 0 and 12 both leave remainder 0 and show as 12, so
// 0:05 gives "12:05 AM" and 13:05 gives "1:05 PM".
std::string clockText(int hour, int minute) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return formatC("%d:%02d %s", h12, minute, hour < 12 ? "AM" : "PM");
}

std::string timingText(double oleNow) {
    const auto parts = OleDateTime(oleNow).parts();
    // A date that can't be split into parts counts as midnight.
    const int minutes = parts ? parts->hour * 60 + parts->minute : 0;
    // The delayed part is due ten minutes from now, wrapped at 1440 minutes a day. 23:55 is minute
    // 1435; plus 10 is 1445, which wraps to 5 and shows as "12:05 AM".
    const int due = (minutes + 10) % (24 * 60);
    return "Time Now: " + clockText(minutes / 60, minutes % 60) + "\nAdminister Delayed TORV at " +
           clockText(due / 60, due % 60);
}

bool beginAdministration(TestRecord& test, const SectionContext& context, bool fast,
                         const StoreTest& store) {
    const double ms = context.env.clock->monotonicMs();
    // Reseeds the process-wide std::rand for each new test. Resuming a test does not reseed.
    std::srand(static_cast<unsigned>(ms));
    // Cleared before the checks, so each early return leaves the test invalid. Only the save
    // callback of the first section sets it to true.
    test.valid = false;
    if (!contentPresent(context, test.versionId) || !context.screens) return false;

    noticeMissingLock(context, fast);
    context.screens->showBackdrop();
    test.sectionsCompleted = 0;
    if (giveSection(test, context, fast, store) == SectionOutcome::Completed) {
        // A normal first visit stops after one section and tells the examiner when to give the
        // delayed part; resumeAdministration gives the rest. Fast mode needs no delay and carries
        // straight on.
        if (fast) {
            continueChain(test, context, fast, store);
        } else {
            const double now = context.env.clock->now();
            context.screens->information(timingText(now), "Timing Information");
        }
    }
    context.screens->hideBackdrop();
    // Validity, not the outcome, is the answer: a test whose first section was saved is kept even
    // if that section or a later one was then broken off.
    return test.valid;
}

void resumeAdministration(TestRecord& test, const SectionContext& context, bool fast,
                          const StoreTest& store) {
    if (!contentPresent(context, test.versionId) || !context.screens) return;
    // A count of 0 belongs to beginAdministration and 5 leaves nothing to give. Checked before the
    // backdrop is shown, so each return path after that point hides it again.
    if (test.sectionsCompleted < 1 || test.sectionsCompleted > 4) return;
    noticeMissingLock(context, fast);
    context.screens->showBackdrop();
    continueChain(test, context, fast, store);
    context.screens->hideBackdrop();
}

namespace {

// Writes the entered sections from `k` down to 1; false at the first one that
// was refused (the examiner told here) or could not be written (told by the
// file box).
bool writeEnteredSections(const TestRecord& test, const OralEntry& entry,
                          const SectionContext& context, int k) {
    const std::int32_t id = test.testId;
    const std::int32_t version = test.versionId;
    // The sections fall through from the highest entered one to the first, so an entry with 2
    // sections writes delayed, then immediate recognition. Both recognition parts need the
    // immediate score, which is why it is passed twice.
    if (visual(context, test)) {
        // The oral entry has no times: every time is 0.
        if (k >= 4 &&
            !VisualFreeRecallSection::fromScore(context, entry.frCorrect, version, id)->loaded())
            return false;
        if (k >= 3 &&
            !VisualPairedAssociatesSection::fromScore(context, entry.paCorrect, version, id)->loaded())
            return false;
        if (k >= 2) {
            const auto vdr = VisualDelayedRecognitionSection::fromScore(
                context, entry.drCorrect, entry.cnsAgreements, entry.irCorrect, entry.archetypes,
                entry.variations, {}, version, id);
            if (!vdr) tell(context, kInvalidCns, Icon::Error);
            if (!vdr || !vdr->loaded()) return false;
        }
        return VisualImmediateRecognitionSection::fromScore(context, entry.irCorrect, 0, 0, version,
                                                            id)
            ->loaded();
    }
    if (k >= 4 && !FreeRecallSection::fromScore(context, entry.frCorrect, version, id)->loaded())
        return false;
    if (k >= 3 &&
        !PairedAssociatesSection::fromScore(context, entry.paCorrect, version, id)->loaded())
        return false;
    if (k >= 2) {
        // A null pointer means the counts were refused, and the examiner is told here; an object
        // that is not loaded means the records failed, which needs no second message.
        const auto dr = DelayedRecognitionSection::fromScore(
            context, entry.drCorrect, entry.cnsAgreements, entry.irCorrect, version, id);
        if (!dr) tell(context, kInvalidCns, Icon::Error);
        if (!dr || !dr->loaded()) return false;
    }
    return ImmediateRecognitionSection::fromScore(context, entry.irCorrect, version, id)->loaded();
}

}  // namespace

OralResult recordOralAdministration(TestRecord& test, const OralEntry& entry,
                                    const SectionContext& context, const DrawTestId& draw,
                                    const StoreTest& store) {
    // The test stays invalid until all its sections are written, so a return on the way leaves a
    // record that is not marked usable although its other fields are already filled.
    test.valid = false;
    // Mode 1 marks the test as oral; WasComputerAdministered answers 0 for it without looking at
    // the records.
    test.mode = 1;
    test.administered = OleDateTime(entry.date);
    test.versionId = entry.versionId;
    test.sectionsCompleted = entry.sections;
    if (entry.sections < 1 || entry.sections > 4) return OralResult::Refused;
    if (!contentPresent(context, entry.versionId)) return OralResult::NoContent;

    // The number is drawn only after the range and content checks, so a refused entry uses none
    // up. A missing draw function yields -1 and ends like a failed draw.
    test.testId = draw ? draw() : -1;
    if (test.testId < 0) return OralResult::NotWritten;
    // The file box (answered Cancel) or the refused pattern has told the
    // examiner already. Records written for this testId before the failure
    // stay behind harmlessly: the number is never handed out again and the
    // tests file gets no record that would read them.
    if (!writeEnteredSections(test, entry, context, entry.sections)) return OralResult::NotWritten;
    // Set before storing so that the stored record is marked valid, and taken back if storing
    // fails. Without a store function the entry still counts as stored.
    test.valid = true;
    if (store && !store(test)) {
        test.valid = false;
        return OralResult::NotWritten;
    }
    return OralResult::Stored;
}

namespace {

ScoreSlots pictureScores(const TestRecord& test, const SectionContext& context) {
    ScoreSlots slots;
    // Uses the catalog unchecked: scores() has tested it before calling. Slots of sections not
    // reached keep their default value.
    if (!context.catalog->pictureList(test.versionId)) return slots;
    const int done = test.sectionsCompleted;
    if (done > 0)
        slots[kSlotIR] =
            VisualImmediateRecognitionSection(context, test.testId, test.versionId).score();
    if (done > 1) {
        // One section object supplies all four delayed values. The archetype and variation slots
        // are filled for picture tests only.
        VisualDelayedRecognitionSection vdr(context, test.testId, test.versionId);
        slots[kSlotDR] = vdr.score();
        slots[kSlotCNS] = vdr.consistency();
        slots[kSlotDRA] = vdr.archetypes();
        slots[kSlotDRV] = vdr.variations();
    }
    if (done > 2)
        slots[kSlotPA] = VisualPairedAssociatesSection(context, test.testId, test.versionId).score();
    if (done > 3)
        slots[kSlotFR] = VisualFreeRecallSection(context, test.testId, test.versionId).score();
    return slots;
}

}  // namespace

ScoreSlots scores(const TestRecord& test, const SectionContext& context) {
    ScoreSlots slots;
    if (!context.catalog) return slots;
    // The edition decides by the version's name, as everywhere else: a verbal
    // list file may also read as a picture list.
    if (visual(context, test)) return pictureScores(test, context);
    if (!context.catalog->wordList(test.versionId)) return slots;
    // Each threshold follows the section order: with 3 completed, the recognition, consistency and
    // paired associates slots are filled and free recall keeps its default. The effort answer has
    // no slot here and is read through EffortAnswer.
    const int done = test.sectionsCompleted;
    if (done > 0)
        slots[kSlotIR] = ImmediateRecognitionSection(context, test.testId, test.versionId).score();
    if (done > 1) {
        DelayedRecognitionSection dr(context, test.testId, test.versionId);
        slots[kSlotDR] = dr.score();
        slots[kSlotCNS] = dr.consistency();
    }
    if (done > 2)
        slots[kSlotPA] = PairedAssociatesSection(context, test.testId, test.versionId).score();
    if (done > 3) slots[kSlotFR] = FreeRecallSection(context, test.testId, test.versionId).score();
    return slots;
}

std::vector<std::string> sectionTreeLines(const TestRecord& test, const SectionContext& context) {
    std::vector<std::string> lines;
    const bool hasContent =
        context.catalog && context.catalog->contentOf(test.versionId) != nullptr;
    // An invalid test or missing content gives this single line in place of the tree, so the
    // result is not empty in that case.
    if (!test.valid || !hasContent) {
        lines.push_back("Failed to read lanuage file.");
        return lines;
    }
    // Sections 1..4 add lines; the effort question adds none.
    for (int k = 0; k < test.sectionsCompleted && k < 4; ++k)
        if (auto section = sectionAfter(k, context, test)) section->addTreeLines(lines);
    return lines;
}

std::string comboLabel(const TestRecord& test, Locale& locale) {
    return "TORV Administered " + locale.formatDateTime(test.administered.value());
}

int EffortAnswer(const TestRecord& test, const SectionContext& context) {
    // The effort question is the fifth section, so with any other count there is no answer to read
    // and 0 stands for that.
    if (test.sectionsCompleted != 5) return 0;
    EffortQuestionSection section(context, test.testId, test.versionId);
    return static_cast<int>(section.score());
}

namespace {

// Each check holds when the stored answers look given on the computer.
template <class IR, class DR, class PA, class FR>
int inspectRecords(const TestRecord& test, const SectionContext& context) {
    const auto id = test.testId;
    const auto version = test.versionId;
    // The checks are lambdas so that a section is built only when its check is reached. The ||
    // chains below start with the latest section and stop at the first hit.
    const auto ir = [&] { return IR(context, id, version).lookedComputerized(); };
    const auto dr = [&] { return DR(context, id, version).lookedComputerized(); };
    const auto pa = [&] { return PA(context, id, version).hasUnanswered(); };
    switch (test.sectionsCompleted) {
        case 5:
        case 4:
            // With free recall done, it alone decides, and this is the only branch that can answer
            // 0. The earlier sections can only give evidence for the computer: a hit returns 1,
            // while finding nothing leaves the question open as -1.
            return FR(context, id, version).hasAnyWord() ? 1 : 0;
        case 3:
            return pa() || dr() || ir() ? 1 : -1;
        case 2:
            return dr() || ir() ? 1 : -1;
        case 1:
            return ir() ? 1 : -1;
        default:
            return -1;
    }
}

}  // namespace

// Returns 1 for computer, 0 for oral and -1 for undecided. A recorded mode of 1 or 2 settles it at
// once; only mode 0 falls back to inspecting the stored answers, which needs a count from 1 to 5
// and the version's content.
int WasComputerAdministered(const TestRecord& test, const SectionContext& context) {
    if (test.mode == 2) return 1;
    if (test.mode == 1) return 0;
    if (test.mode != 0) return -1;
    if (test.sectionsCompleted < 1 || test.sectionsCompleted > 5) return -1;
    if (!context.catalog || !context.catalog->contentOf(test.versionId)) return -1;
    if (visual(context, test))
        return inspectRecords<VisualImmediateRecognitionSection, VisualDelayedRecognitionSection,
                              VisualPairedAssociatesSection, VisualFreeRecallSection>(test,
                                                                                      context);
    return inspectRecords<ImmediateRecognitionSection, DelayedRecognitionSection,
                          PairedAssociatesSection, FreeRecallSection>(test, context);
}

}  // namespace torv
