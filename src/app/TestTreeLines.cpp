#include "app/TestTreeLines.h"

#include "platform/Ports.h"
#include "records/VersionLookup.h"

namespace torv {

TestTreeLines testTreeLines(const TestRecord& test, const VersionLookup& versions, Locale& locale) {
    TestTreeLines lines;
    lines.testId = test.testId;
    const auto name = versions.name(test.versionId);
    // Built by appending rather than through a format: the date form and the
    // version name come from outside and may hold '%'.
    lines.text = "TORV Administered " + locale.formatDateTime(test.administered.value()) + ", " +
                 (name ? *name : std::string("Error!")) + " Version.";
    // Without a named version there is no content to read section lines from.
    if (!test.valid || !name || !versions.resolves(test.versionId)) {
        lines.children.push_back("Failed to read lanuage file.");
        return lines;
    }
    lines.children = versions.sectionLines(test);
    return lines;
}

}  // namespace torv
