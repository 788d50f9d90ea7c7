// The comparison groups of one test version, read from its group file, with
// the two selections (charts and the comparative report) kept on them for
// the run and saved as standard sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "administration/ScoreSlots.h"

namespace torv {

class Ui;
class VersionCatalog;

enum class SelectionMode { Chart, Report };

struct ComparisonGroup {
    int categoryIndex = -1;  // the last category read before it; -1 before any
    std::string name;        // Windows-1252, trailing blanks removed
    std::int32_t n = 0;
    ScoreSlots means;  // 0 in a slot: no data there
    ScoreSlots sds;
    bool chartSelected = false;
    bool reportSelected = true;
};

class GroupSet {
public:
    GroupSet();

    // Reads a group file's bytes as the fixed scan formats do after text mode
    // (CR LF is one line end). Reading stops at the first conversion that
    // fails and keeps what was read whole before it; nothing is reported.
    static GroupSet parse(std::string_view bytes);
    // The group file named in the version list, found under the data folder
    // in any letter case and read with other writers excluded. A file that
    // cannot be opened or read gives the empty set.
    static GroupSet load(const std::string& dataFolder, const std::string& fileName);

    int GroupCount() const { return static_cast<int>(groups_.size()); }
    const ComparisonGroup* GetGroup(int index) const;  // null outside the groups
    int CategoryCount() const { return static_cast<int>(categories_.size()); }
    std::string CategoryName(int index) const;  // empty outside the categories
    // The marked group's statistics; null when no line carried the mark.
    const ComparisonGroup* GetReferenceGroup() const { return reference_ ? &*reference_ : nullptr; }
    bool HasReference() const { return reference_.has_value(); }
    const std::string& ReferenceCaption() const { return caption_; }
    double Cutoff(int slot) const;
    const ScoreSlots& Cutoffs() const { return cutoffs_; }
    bool HasCutoffs() const { return hasCutoffs_; }

    void SetMode(SelectionMode mode) { mode_ = mode; }
    SelectionMode Mode() const { return mode_; }
    bool IsSelected(int index) const;
    void SetSelected(int index, bool selected);
    int SelectedCount() const;

    // Selection of the current mode from data folder + fileName: group i is
    // selected exactly when byte i is '1'. A missing file is created empty.
    // "Operation failed." when it cannot be opened or read; the selection
    // then stays as it was.
    bool LoadStandardSet(const std::string& dataFolder, const std::string& fileName, Ui& ui);
    // One '1' or '0' per group, written whole through a temporary file.
    bool SaveStandardSet(const std::string& dataFolder, const std::string& fileName, Ui& ui) const;
    // "TORV-cs.cfg" and the like: c or r by the mode, s or n by HasCutoffs.
    std::string StandardSetName(SelectionMode mode) const;

private:
    std::vector<ComparisonGroup> groups_;
    std::vector<std::string> categories_;
    std::optional<ComparisonGroup> reference_;
    std::string caption_;
    ScoreSlots cutoffs_;
    bool hasCutoffs_ = false;
    SelectionMode mode_ = SelectionMode::Chart;
};

inline constexpr char kOperationFailed[] = "Operation failed.";

// The group sets of every version that names a group file, all read on the
// first request and kept for the run.
class GroupSets {
public:
    explicit GroupSets(const VersionCatalog& catalog);
    ~GroupSets();
    GroupSets(const GroupSets&) = delete;
    GroupSets& operator=(const GroupSets&) = delete;

    // Null for a version without a group file; callers treat that as no groups.
    GroupSet* GroupSetForVersion(std::int32_t versionId);
    int filesRead() const { return filesRead_; }

private:
    const VersionCatalog& catalog_;
    bool loaded_ = false;
    std::map<std::int32_t, std::unique_ptr<GroupSet>> sets_;
    int filesRead_ = 0;
};

}  // namespace torv
