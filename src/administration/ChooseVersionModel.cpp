/*
 * Keeps the picked index valid: select turns an index without a name into -1, so accept can refuse
 * on the sign alone before it writes the setting.
 */
#include "administration/ChooseVersionModel.h"

#include "administration/VersionCatalog.h"

namespace torv {

ChooseVersionModel::ChooseVersionModel(const VersionCatalog& catalog)
    : catalog_(catalog), names_(catalog.comboNames()) {
    select(catalog.currentVersionIndex());
}

void ChooseVersionModel::select(int index) {
    selection_ = index >= 0 && index < static_cast<int>(names_.size()) ? index : -1;
}

bool ChooseVersionModel::accept() {
    if (selection_ < 0) return false;
    catalog_.setCurrentVersionIndex(selection_);
    return true;
}

}  // namespace torv
