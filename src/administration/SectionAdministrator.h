// The document's test administrator: the sections of the catalogue's
// versions, given through the test screens of the edge.
#pragma once

#include "administration/TestSection.h"
#include "records/TestAdministrator.h"

namespace torv {

class VersionChooser;

class SectionAdministrator final : public TestAdministrator {
public:
    SectionAdministrator(const SectionContext& context, VersionChooser& chooser)
        : context_(context), chooser_(chooser) {}

    std::optional<std::int32_t> chooseVersion() override;
    void begin(TestRecord& test, bool fast, const Store& store) override;
    void resume(TestRecord& test, const Store& store) override;
    bool recordOral(TestRecord& test, const OralEntry& entry, const DrawTestId& draw,
                    const Store& store) override;

private:
    SectionContext context_;
    VersionChooser& chooser_;
};

}  // namespace torv
