// The "Choose Version" dialog before a computerized administration.
#pragma once

namespace torv {

class VersionCatalog;

class VersionChooser {
public:
    virtual ~VersionChooser() = default;
    // True after OK, with the chosen version's index (already stored as
    // "CurrentVersion").
    virtual bool chooseVersion(const VersionCatalog& catalog, int& index) = 0;
};

}  // namespace torv
