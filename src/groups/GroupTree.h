// The selection tree of a builder dialog as a model: categories at the root,
// groups with their checks below them. The widget draws it and forwards
// clicks; the check walks go by each item's group index.
#pragma once

#include <string>
#include <vector>

namespace torv {

class GroupSet;
class Ui;

struct GroupTreeItem {
    std::string text;     // Windows-1252
    int groupIndex = -1;  // a category item holds the index of its first group
    bool checked = false;
    std::vector<GroupTreeItem> children;  // groups under a category
};

class GroupTree {
public:
    void clear();
    const std::vector<GroupTreeItem>& roots() const { return roots_; }

    // Category items in file order with their groups under them; groups read
    // before any category line stand under "Other Groups". Nothing checked.
    void fill(const GroupSet& set);

    // One byte per group index, non-zero checked.
    void setChecks(const std::vector<unsigned char>& checks);
    // Fills `checks` (one per group index up to the highest in the tree) and
    // returns how many are checked.
    int getChecks(std::vector<unsigned char>& checks) const;
    int countChecked() const;
    void uncheckAll();

    // A click on a group's row or Space on it: toggles it and makes it the
    // caret item. False for anything that is not a group.
    bool toggle(int groupIndex);
    bool isChecked(int groupIndex) const;
    void setChecked(int groupIndex, bool checked);
    int caret() const { return caret_; }
    void setCaret(int groupIndex) { caret_ = groupIndex; }

private:
    GroupTreeItem* find(int groupIndex);
    const GroupTreeItem* find(int groupIndex) const;

    std::vector<GroupTreeItem> roots_;
    int caret_ = -1;
};

inline constexpr char kOtherGroups[] = "Other Groups";
inline constexpr char kGroupLimitText[] = "You can only compare against a maximum of 5 groups.";
inline constexpr int kMaxChartGroups = 5;

// GroupSet's FillTree: the tree emptied and filled from the set.
void FillTree(const GroupSet& set, GroupTree& tree);

// The chart builder's limit after a toggle: over five checked unchecks the
// caret item, still over five unchecks all. True when it had to act; the
// caller then shows kGroupLimitText. EnforceGroupLimit shows it itself.
bool applyGroupLimit(GroupTree& tree);
bool EnforceGroupLimit(GroupTree& tree, Ui& ui);

}  // namespace torv
