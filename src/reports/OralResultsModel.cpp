/*
 * Turns the score texts typed for the chosen version into an OralEntry, or into a refusal message
 * and the box to focus. The item counts of the version's list feed maximum(), and validate() uses
 * that to bound the numbers readOralCount parses. validate() is const, stops at the first broken
 * rule and fills the entry only at its end. EnterOralResults builds the model, gives it to the
 * dialog together with a callback that records an entry, and then acts on how the dialog closed.
 */
#include "reports/OralResultsModel.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "administration/VersionCatalog.h"
#include "platform/Numbers.h"
#include "records/REDURAri.h"

namespace torv {

namespace {

constexpr int kRecognitionLimit = 10;  // what a recognition record holds
constexpr int kLaterLimit = 20;        // paired associates and free recall

}  // namespace

// Writes value only on success. "  +12" gives 12 and "-5" gives -5, which the caller has to bound
// itself; "12 " and an empty text are refused.
bool readOralCount(const std::string& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    const std::size_t digits = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    // At most six digits keeps atoi within int. Leading zeros count too, so "0000001" is refused.
    if (j == digits || j != text.size() || j - digits > 6) return false;
    value = std::atoi(text.c_str() + i);
    return true;
}

// floor drops the time of day, so 45000.75 becomes 45000. The index goes through the setter so
// that a catalog setting outside the name list ends up as -1.
OralResultsModel::OralResultsModel(const VersionCatalog& catalog, double today)
    : catalog_(catalog), names_(catalog.comboNames()), date_(std::floor(today)) {
    setVersionIndex(catalog.currentVersionIndex());
}

void OralResultsModel::setVersionIndex(int index) {
    index_ = index >= 0 && index < static_cast<int>(names_.size()) ? index : -1;
}

// The index test must come first, so that idOfIndex is not asked about -1.
bool OralResultsModel::pictureVersion() const {
    return index_ >= 0 && catalog_.isPictureVersion(catalog_.idOfIndex(index_));
}

// With no version selected, or no list found for its id, the limit itself is the answer, so the
// dialog still has a maximum to show. A picture list counts only if the version is also a picture
// version; otherwise the word list is tried.
int OralResultsModel::recognitionItems() const {
    if (index_ < 0) return kRecognitionLimit;
    const std::int32_t id = catalog_.idOfIndex(index_);
    if (const PictureList* p = catalog_.pictureList(id); p && pictureVersion())
        return usableItemCount(*p, kRecognitionLimit);
    if (const WordList* w = catalog_.wordList(id)) return usableItemCount(*w, kRecognitionLimit);
    return kRecognitionLimit;
}

// Differs from recognitionItems() only for word lists, which are counted up to 20 here. Picture
// versions and the fallback stay at 10.
int OralResultsModel::laterItems() const {
    if (index_ < 0) return kRecognitionLimit;
    const std::int32_t id = catalog_.idOfIndex(index_);
    if (const PictureList* p = catalog_.pictureList(id); p && pictureVersion())
        return usableItemCount(*p, kRecognitionLimit);
    if (const WordList* w = catalog_.wordList(id)) return usableItemCount(*w, kLaterLimit);
    return kRecognitionLimit;
}

bool OralResultsModel::shows(OralBox box) const {
    if (box == OralBox::DRA || box == OralBox::DRV) return pictureVersion();
    return box != OralBox::Count;
}

// Recognition boxes count two trials per item and FR two words per pair, while DRV and PA count
// one per item. With 10 recognition items and 20 later items, IR allows 20, DRV 10, PA 20 and FR
// 40.
int OralResultsModel::maximum(OralBox box) const {
    switch (box) {
    case OralBox::IR:
    case OralBox::DR:
    case OralBox::CNS:
    case OralBox::DRA: return 2 * recognitionItems();
    case OralBox::DRV: return recognitionItems();
    case OralBox::PA: return laterItems();
    case OralBox::FR: return 2 * laterItems();
    case OralBox::Count: break;
    }
    return 0;
}

// Pairing rules come first, then order and range box by box, then the consistency arithmetic, so
// the user sees one message at a time. index_ is passed to idOfIndex unchecked at the end, so a
// version must be selected before the call.
OralResultsModel::Verdict OralResultsModel::validate() const {
    Verdict v;
    auto refuse = [&](const std::string& message, OralBox focus) {
        v.message = message;
        v.focus = focus;
        return v;
    };
    // Text in a hidden box counts as not given, so a DRA score typed before switching to a word
    // version neither blocks OK nor gets recorded.
    auto given = [&](OralBox box) { return shows(box) && !text(box).empty(); };
    const bool picture = pictureVersion();

    if (given(OralBox::DR) && !given(OralBox::CNS))
        return refuse("If you have a DR score you must also have a CNS score.", OralBox::CNS);
    if (given(OralBox::CNS) && !given(OralBox::DR))
        return refuse("If you have a CNS score you must also have a DR score.", OralBox::DR);
    if (picture) {
        if (given(OralBox::DR) && (!given(OralBox::DRA) || !given(OralBox::DRV)))
            return refuse("If you have a DR score you must also have DRA and DRV scores.",
                          given(OralBox::DRA) ? OralBox::DRV : OralBox::DRA);
        if ((given(OralBox::DRA) || given(OralBox::DRV)) && !given(OralBox::DR))
            return refuse("If you have a DRA or DRV score you must also have a DR score.",
                          OralBox::DR);
    }

    // Boxes that are not given keep 0 here and go into the entry as 0; the entry's section count
    // tells how far the test got.
    int value[kOralBoxCount] = {};
    auto check = [&](OralBox box) {
        const int max = maximum(box);
        int n = 0;
        if (!readOralCount(text(box), n) || n < 0 || n > max) return false;
        value[static_cast<int>(box)] = n;
        return true;
    };
    auto range = [&](OralBox box) {
        return formatC("Please enter an integer value between 0 and %d.", maximum(box));
    };
    auto early = [&](const char* name, OralBox box) {
        return refuse(formatC("You cannot have %s score without first having completed all "
                              "sections before it.",
                              name),
                      box);
    };

    // k is the number of sections completed so far: IR 1, DR 2, PA 3, FR 4. Each of them requires
    // the exact count before it, so a gap is refused. CNS, DRA and DRV belong to the DR section
    // and leave k alone.
    int k = 0;
    if (given(OralBox::IR)) {
        if (!check(OralBox::IR)) return refuse(range(OralBox::IR), OralBox::IR);
        k = 1;
    }
    if (given(OralBox::DR)) {
        if (k != 1) return early("a DR", OralBox::DR);
        if (!check(OralBox::DR)) return refuse(range(OralBox::DR), OralBox::DR);
        k = 2;
    }
    if (given(OralBox::CNS)) {
        if (k != 2) return early("a CNS", OralBox::CNS);
        if (!check(OralBox::CNS)) return refuse(range(OralBox::CNS), OralBox::CNS);
    }
    for (OralBox box : {OralBox::DRA, OralBox::DRV})
        if (given(box) && !check(box)) return refuse(range(box), box);
    if (given(OralBox::PA)) {
        if (k != 2) return early("a PA", OralBox::PA);
        if (!check(OralBox::PA)) return refuse(range(OralBox::PA), OralBox::PA);
        k = 3;
    }
    if (given(OralBox::FR)) {
        if (k != 3) return early("a FR", OralBox::FR);
        if (!check(OralBox::FR)) return refuse(range(OralBox::FR), OralBox::FR);
        k = 4;
    }
    if (k == 0) return refuse("Please enter some scores.", OralBox::IR);

    const int ir = value[static_cast<int>(OralBox::IR)];
    const int dr = value[static_cast<int>(OralBox::DR)];
    const int cns = value[static_cast<int>(OralBox::CNS)];
    // From k = 2 on a CNS score is certain to be present, because the pairing rule above refuses
    // DR without it.
    if (k >= 2) {
        const int n = 2 * recognitionItems();
        // n - cns trials changed between IR and DR, and |ir - dr| of them are the net change. The
        // rest, g, are changes that cancel in pairs, one each way. For n 20, IR 18, DR 16 and CNS
        // 16, g is 2: three trials went from right to wrong and one the other way.
        const int g = n - cns - std::abs(ir - dr);
        // g / 2 pairs need that many trials right and that many wrong in both sections, hence the
        // four upper bounds. With IR 18 and DR 16 of 20, CNS 17 gives an odd g of 1 and CNS 20
        // gives -2, so both are refused.
        if (g < 0 || g > 2 * (n - ir) || g > 2 * (n - dr) || g > 2 * ir || g > 2 * dr || g % 2 != 0)
            return refuse("It is impossible to obtain that consistency, given those IR and DR "
                          "scores.\n Please check the test over and try again.",
                          OralBox::CNS);
    }

    v.ok = true;
    v.entry.date = date_;
    v.entry.versionId = catalog_.idOfIndex(index_);
    v.entry.sections = k;
    v.entry.irCorrect = ir;
    v.entry.drCorrect = dr;
    v.entry.cnsAgreements = cns;
    v.entry.paCorrect = value[static_cast<int>(OralBox::PA)];
    v.entry.frCorrect = value[static_cast<int>(OralBox::FR)];
    v.entry.archetypes = value[static_cast<int>(OralBox::DRA)];
    v.entry.variations = value[static_cast<int>(OralBox::DRV)];
    return v;
}

// Stops before the dialog if the reload fails or there is no current patient.
void EnterOralResults(REDURAri& document, const VersionCatalog& catalog, ReportsUi& ui) {
    if (!document.ReloadIfChanged()) return;
    if (!document.GetCurrentPatient()) return;
    const Env& env = document.env();
    OralResultsModel model(catalog, env.clock ? env.clock->now() : 0.0);
    // The entry is recorded inside the dialog through this callback, so an Ok result needs no
    // further work here.
    const OralDialogResult result =
        ui.oralResults(model, [&](const OralEntry& entry) { return document.RecordOralTest(entry); });
    if (result == OralDialogResult::FastMode && model.hasVersion())
        document.BeginTestOfVersion(catalog.idOfIndex(model.versionIndex()), true);
    // From here on the steps run for every dialog result, Cancel included. The patient is fetched
    // again after the dialog and the possible test start, not kept from the check above.
    if (PatientRecord* patient = document.GetCurrentPatient(); patient && env.clock)
        patient->TouchActivity(*env.clock);
    document.setPatientListChanged(true);
    if (env.ui) env.ui->refreshAllViews();
}

}  // namespace torv
