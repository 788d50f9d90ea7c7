// Rules of the "Dummy Test Names" dialog: one version's names at a time,
// kept sorted; changes are saved on OK or, after asking, when another
// version is chosen. The "CurrentVersion" setting is only read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace torv {

class Ui;
class VersionCatalog;

// The list box order: alphabetical without regard to letter case, ties in byte order.
bool dummyNameBefore(const std::string& a, const std::string& b);

class DummyNamesModel {
public:
    // `before` orders the list box: the dialog passes the user's collation
    // (case ignored); without one, dummyNameBefore.
    using NameOrder = std::function<bool(const std::string&, const std::string&)>;
    DummyNamesModel(const VersionCatalog& catalog, Ui& ui, NameOrder before = dummyNameBefore);

    // Selects "CurrentVersion" and loads its names (an error box when the
    // names file cannot be opened).
    void open();

    const std::vector<std::string>& versionNames() const { return versionNames_; }
    int versionIndex() const { return versionIndex_; }
    // Asks whether to save a modified list first, then shows the other version's names.
    void selectVersion(int index);

    const std::vector<std::string>& names() const { return names_; }
    int selectedName() const { return selectedName_; }
    void selectName(int index);

    const std::string& editText() const { return editText_; }
    // Longer texts are cut to what a stored line holds.
    void setEditText(const std::string& text);

    void addName();
    void removeName();
    // Saves to the shown version's names file; false when the save was given up.
    // The dialog closes either way.
    bool accept();

    bool modified() const { return modified_; }
    bool addEnabled() const { return !editText_.empty(); }
    bool removeEnabled() const { return removeEnabled_; }
    bool okEnabled() const { return okEnabled_; }
    bool versionListEnabled() const { return versionListEnabled_; }

private:
    void loadNames();
    bool save();
    std::string namesPath() const;

    const VersionCatalog& catalog_;
    Ui& ui_;
    NameOrder before_;
    std::vector<std::string> versionNames_;
    int versionIndex_ = -1;
    std::vector<std::string> names_;
    int selectedName_ = -1;
    std::string editText_;
    bool modified_ = false;
    bool removeEnabled_ = false;
    bool okEnabled_ = true;
    bool versionListEnabled_ = true;
};

}  // namespace torv
