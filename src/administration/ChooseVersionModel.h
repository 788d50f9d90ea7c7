// Rules of the "Choose Version" dialog: the version names in index order,
// the entry selected at opening, OK only with a selection.
#pragma once

#include <string>
#include <vector>

namespace torv {

class VersionCatalog;

class ChooseVersionModel {
public:
    explicit ChooseVersionModel(const VersionCatalog& catalog);

    const std::vector<std::string>& names() const { return names_; }
    // The selected entry, -1 for none (empty catalogue, or "CurrentVersion"
    // past the end of the list).
    int selection() const { return selection_; }
    void select(int index);
    // No test may start with a version nobody chose.
    bool okEnabled() const { return selection_ >= 0; }
    // Stores the selection as "CurrentVersion"; false (and nothing stored)
    // without a selection.
    bool accept();

private:
    const VersionCatalog& catalog_;
    std::vector<std::string> names_;
    int selection_ = -1;
};

}  // namespace torv
