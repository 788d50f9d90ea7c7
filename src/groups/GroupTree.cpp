/*
 * Holds a two-level checkbox tree, with categories as roots and groups as their children, and caps
 * how many groups may be checked. fill() builds it from a GroupSet, and setChecks() and
 * getChecks() exchange the boxes with a byte array indexed by group. toggle() records the caret,
 * which applyGroupLimit() later uses to undo the latest change, so the limit has to be applied
 * after the toggle.
 */
#include "groups/GroupTree.h"

#include "groups/GroupSet.h"
#include "platform/Ports.h"

namespace torv {

void GroupTree::clear() {
    roots_.clear();
    caret_ = -1;
}

void GroupTree::fill(const GroupSet& set) {
    clear();
    int lastCategory = -2;  // so that groups before any category get their own item
    for (int i = 0; i < set.GroupCount(); ++i) {
        const ComparisonGroup& g = *set.GetGroup(i);
        // A new root starts whenever the category index changes, so categories without groups get
        // none: indices 0, 0, 2 give two roots.
        if (g.categoryIndex != lastCategory || roots_.empty()) {
            lastCategory = g.categoryIndex;
            GroupTreeItem category;
            category.text = g.categoryIndex < 0 ? std::string(kOtherGroups) : set.CategoryName(g.categoryIndex);
            // A root carries its first group's index, which does not confuse find(), since that
            // searches children only.
            category.groupIndex = i;
            roots_.push_back(std::move(category));
        }
        GroupTreeItem item;
        item.text = g.name;
        item.groupIndex = i;
        roots_.back().children.push_back(std::move(item));
    }
}

void GroupTree::setChecks(const std::vector<unsigned char>& checks) {
    for (GroupTreeItem& root : roots_)
        for (GroupTreeItem& item : root.children)
            item.checked = item.groupIndex >= 0 && static_cast<std::size_t>(item.groupIndex) < checks.size() &&
                           checks[static_cast<std::size_t>(item.groupIndex)] != 0;
}

int GroupTree::getChecks(std::vector<unsigned char>& checks) const {
    int count = 0;
    for (const GroupTreeItem& root : roots_)
        for (const GroupTreeItem& item : root.children) {
            if (item.groupIndex < 0) continue;
            const auto at = static_cast<std::size_t>(item.groupIndex);
            // The array only grows here; entries for groups that have no item keep their old
            // values.
            if (checks.size() <= at) checks.resize(at + 1, 0);
            checks[at] = item.checked ? 1 : 0;
            count += item.checked;
        }
    return count;
}

int GroupTree::countChecked() const {
    int count = 0;
    for (const GroupTreeItem& root : roots_)
        for (const GroupTreeItem& item : root.children) count += item.checked;
    return count;
}

void GroupTree::uncheckAll() {
    for (GroupTreeItem& root : roots_)
        for (GroupTreeItem& item : root.children) item.checked = false;
}

GroupTreeItem* GroupTree::find(int groupIndex) {
    for (GroupTreeItem& root : roots_)
        for (GroupTreeItem& item : root.children)
            if (item.groupIndex == groupIndex) return &item;
    return nullptr;
}

const GroupTreeItem* GroupTree::find(int groupIndex) const {
    // The cast only reuses the search, which modifies nothing, and the result goes back as const.
    return const_cast<GroupTree*>(this)->find(groupIndex);
}

bool GroupTree::toggle(int groupIndex) {
    GroupTreeItem* item = find(groupIndex);
    if (!item) return false;
    item->checked = !item->checked;
    caret_ = groupIndex;
    return true;
}

bool GroupTree::isChecked(int groupIndex) const {
    const GroupTreeItem* item = find(groupIndex);
    return item && item->checked;
}

void GroupTree::setChecked(int groupIndex, bool checked) {
    if (GroupTreeItem* item = find(groupIndex)) item->checked = checked;
}

void FillTree(const GroupSet& set, GroupTree& tree) { tree.fill(set); }

bool applyGroupLimit(GroupTree& tree) {
    if (tree.countChecked() <= kMaxChartGroups) return false;
    // With a caret of -1 no item matches, and nothing is unchecked by this step.
    tree.setChecked(tree.caret(), false);
    // One group over the limit is cured by clearing the caret's box. If two are over, or the
    // caret's box was already clear, every box is cleared.
    if (tree.countChecked() > kMaxChartGroups) tree.uncheckAll();
    return true;
}

bool EnforceGroupLimit(GroupTree& tree, Ui& ui) {
    // The message appears only after the boxes have been corrected, and true tells the caller that
    // they changed.
    if (!applyGroupLimit(tree)) return false;
    ui.message(kGroupLimitText, "TORV", Icon::Error, Buttons::Ok);
    return true;
}

}  // namespace torv
