// The Oral Test Results dialog's rules: what it offers for the chosen version
// (its own numbers of items), what OK accepts and in which order it refuses,
// and the document command around it. Texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "administration/Administration.h"

namespace torv {

class VersionCatalog;
class REDURAri;

// Score boxes; DRA and DRV are shown for picture versions only.
enum class OralBox { IR, DR, CNS, DRA, DRV, PA, FR, Count };
constexpr int kOralBoxCount = static_cast<int>(OralBox::Count);

class OralResultsModel {
public:
    // `today`: the OLE date now; the entered date starts at its midnight.
    OralResultsModel(const VersionCatalog& catalog, double today);

    const std::vector<std::string>& versionNames() const { return names_; }
    // -1 when none is selected (the setting lies past the end of the list).
    int versionIndex() const { return index_; }
    void setVersionIndex(int index);
    // OK and the fast mode need a version.
    bool hasVersion() const { return index_ >= 0; }
    bool pictureVersion() const;

    double date() const { return date_; }
    void setDate(double oleDate) { date_ = oleDate; }

    std::string& text(OralBox box) { return texts_[static_cast<std::size_t>(box)]; }
    const std::string& text(OralBox box) const { return texts_[static_cast<std::size_t>(box)]; }
    // Whether a box is shown for the chosen version.
    bool shows(OralBox box) const;
    int maximum(OralBox box) const;
    std::string maximumLabel(OralBox box) const { return "/" + std::to_string(maximum(box)); }

    struct Verdict {
        bool ok = false;
        std::string message;  // shown in a box titled "ERROR" with the stop icon
        OralBox focus = OralBox::IR;
        OralEntry entry;
    };
    // OK's checks in their order; on success the entry to record.
    Verdict validate() const;

private:
    // N of the chosen version for the recognition sections, PA and FR.
    int recognitionItems() const;
    int laterItems() const;

    const VersionCatalog& catalog_;
    std::vector<std::string> names_;
    int index_ = -1;
    double date_ = 0;
    std::array<std::string, kOralBoxCount> texts_;
};

enum class OralDialogResult { Cancel, Ok, FastMode };

// The dialog request of this subsystem. `store` records a validated entry
// and says whether it was stored; the dialog stays open while it is not.
class ReportsUi {
public:
    virtual ~ReportsUi() = default;
    virtual OralDialogResult oralResults(OralResultsModel& model,
                                         const std::function<bool(const OralEntry&)>& store) = 0;
};

// "Enter Oral Test Results...": the dialog for the current patient, then the
// entered test or a fast administration of the chosen version.
void EnterOralResults(REDURAri& document, const VersionCatalog& catalog, ReportsUi& ui);

// One integer, leading blanks allowed, nothing after it.
bool readOralCount(const std::string& text, int& value);

}  // namespace torv
