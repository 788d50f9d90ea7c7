/*
 * Forwards version choice and the begin, resume and oral-entry requests to the administration
 * functions, adding the section context they share.
 */
#include "administration/SectionAdministrator.h"

#include "administration/Administration.h"
#include "administration/VersionCatalog.h"
#include "administration/VersionChooser.h"

namespace torv {

std::optional<std::int32_t> SectionAdministrator::chooseVersion() {
    if (!context_.catalog) return std::nullopt;
    int index = context_.catalog->currentVersionIndex();
    // The chooser is given the catalog's current version as its index; when it returns false there
    // is no id.
    if (!chooser_.chooseVersion(*context_.catalog, index)) return std::nullopt;
    return context_.catalog->idOfIndex(index);
}

void SectionAdministrator::begin(TestRecord& test, bool fast, const Store& store) {
    beginAdministration(test, context_, fast, store);
}

void SectionAdministrator::resume(TestRecord& test, const Store& store) {
    resumeAdministration(test, context_, false, store);
}

// Only OralResult::Stored gives true; the caller cannot tell other outcomes apart.
bool SectionAdministrator::recordOral(TestRecord& test, const OralEntry& entry, const DrawTestId& draw,
                                      const Store& store) {
    return recordOralAdministration(test, entry, context_, draw, store) == OralResult::Stored;
}

}  // namespace torv
