/*
 * Edits one version's name list in memory and writes it back through the path that versionIndex_
 * leads to. open and selectVersion load a list and sort it with before_; addName relies on that
 * order to find its place. modified_ records whether the list differs from what was loaded and
 * decides whether a version change asks about saving.
 */
#include "administration/DummyNamesModel.h"

#include <algorithm>
#include <utility>

#include "administration/DummyNames.h"
#include "administration/VersionCatalog.h"
#include "platform/Ports.h"

namespace torv {

bool dummyNameBefore(const std::string& a, const std::string& b) {
    // Folds ASCII letters only; accented Windows-1252 letters compare by their byte value.
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
        });
    const bool greater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
            return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
        });
    // Both are false when the texts differ at most in case; byte order then decides, putting "Bob"
    // before "bob".
    if (less != greater) return less;
    return a < b;
}

DummyNamesModel::DummyNamesModel(const VersionCatalog& catalog, Ui& ui, NameOrder before)
    : catalog_(catalog), ui_(ui), before_(before ? std::move(before) : NameOrder(dummyNameBefore)) {}

void DummyNamesModel::open() {
    versionNames_ = catalog_.comboNames();
    const int current = catalog_.currentVersionIndex();
    versionIndex_ = current >= 0 && current < static_cast<int>(versionNames_.size()) ? current : -1;
    modified_ = false;
    loadNames();
}

std::string DummyNamesModel::namesPath() const {
    return contentPath(catalog_.dataFolder(),
                       catalog_.namesFileOfId(catalog_.idOfIndex(versionIndex_)));
}

void DummyNamesModel::loadNames() {
    names_.clear();
    selectedName_ = -1;
    removeEnabled_ = false;
    const auto content = readNamesFile(namesPath());
    if (!content) {
        ui_.message("Error! Could not open test names file.", "TORV", Icon::Error, Buttons::Ok);
        return;
    }
    names_ = content->names;
    std::stable_sort(names_.begin(), names_.end(), before_);
}

void DummyNamesModel::selectVersion(int index) {
    // Choosing the shown version again must not reload, or unsaved edits would be lost.
    if (index < 0 || index >= static_cast<int>(versionNames_.size()) || index == versionIndex_)
        return;
    if (modified_) {
        const std::string shown =
            versionIndex_ >= 0 ? versionNames_[static_cast<std::size_t>(versionIndex_)] : "";
        // Appended, not formatted: the version name may hold '%'.
        if (ui_.message(
                "Would you like to save the changes to the list of dummy names for " + shown + "?",
                "TORV", Icon::Question, Buttons::YesNo) == Answer::Yes)
            save();
    }
    // The index may move only after save(), which derives its path from it; moved earlier, the old
    // names would go into the new version's file.
    versionIndex_ = index;
    loadNames();
    modified_ = false;
}

void DummyNamesModel::selectName(int index) {
    if (index < 0 || index >= static_cast<int>(names_.size())) return;
    selectedName_ = index;
    removeEnabled_ = true;
}

void DummyNamesModel::setEditText(const std::string& text) {
    // The same limit as in readNamesFile, so a stored name is not shortened when read back.
    editText_ = text.substr(0, kMaxDummyNameLength);
}

void DummyNamesModel::addName() {
    if (editText_.empty()) return;
    // Needs names_ sorted by before_. A duplicate is accepted and goes after its equals.
    const auto at = std::upper_bound(names_.begin(), names_.end(), editText_, before_);
    // Taken before the insertion, which invalidates the iterator. With row 2 selected, a name
    // inserted at 1 moves the selection to 3.
    const int position = static_cast<int>(at - names_.begin());
    names_.insert(at, editText_);
    // The selection stays on the name it was on.
    if (selectedName_ >= position) ++selectedName_;
    editText_.clear();
    okEnabled_ = true;
    versionListEnabled_ = true;
    modified_ = true;
}

void DummyNamesModel::removeName() {
    if (selectedName_ < 0) return;
    names_.erase(names_.begin() + selectedName_);
    selectedName_ = -1;
    removeEnabled_ = false;
    // An emptied list can be neither confirmed nor left for another version until addName enables
    // both again.
    if (names_.empty()) {
        okEnabled_ = false;
        versionListEnabled_ = false;
    }
    modified_ = true;
}

bool DummyNamesModel::accept() { return save(); }

bool DummyNamesModel::save() { return writeNamesFile(namesPath(), names_, &ui_); }

}  // namespace torv
