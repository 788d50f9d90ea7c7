// The test record tree's line for one test and the line under it.
#include <gtest/gtest.h>

#include <map>

#include "administration/VersionCatalog.h"
#include "app/TestTreeLines.h"
#include "records/VersionLookup.h"
#include "support/FakePorts.h"

namespace torv {
namespace {

// Ids fail here in two ways that the tests need apart: an id missing from the map does not resolve
// at all, while an id stored with nothing resolves but has no name.
class Versions : public VersionLookup {
public:
    std::map<int, std::optional<std::string>> known;  // id -> name (nothing: no content name)
    bool resolves(int id) const override { return known.count(id) > 0; }
    std::optional<std::string> name(int id) const override {
        auto it = known.find(id);
        return it == known.end() ? std::nullopt : it->second;
    }
};

// The id 7 and the moment 9 March 2024, 14:05 are fixed, since the expected texts spell them out;
// callers pass the version and the valid flag and change the returned record for the rest.
TestRecord test(int versionId, bool valid) {
    TestRecord t;
    t.testId = 7;
    t.versionId = versionId;
    t.valid = valid;
    t.administered = OleDateTime::fromParts(2024, 3, 9, 14, 5);
    return t;
}

TEST(TestTreeLines, TopLineNamesDateAndVersion) {
    Versions versions;
    // The percent sign checks that the name reaches the line unchanged; used as a format string,
    // it would not come out as typed.
    versions.known[1] = "English 100% Verbal";
    testing::EnglishLocale locale;
    const TestTreeLines lines = testTreeLines(test(1, true), versions, locale);
    EXPECT_EQ(lines.text, "TORV Administered 3/9/2024 14:05:00, English 100% Verbal Version.");
    EXPECT_EQ(lines.testId, 7);
    EXPECT_TRUE(lines.children.empty());
}

TEST(TestTreeLines, UnreadableTestsSayTheLanguageFileFailed) {
    Versions versions;
    versions.known[1] = "English Verbal";
    testing::EnglishLocale locale;
    struct Case {
        const char* name;
        int version;
        bool valid;
        const char* text;
    } cases[] = {
        {"version unknown", 4, true, "TORV Administered 3/9/2024 14:05:00, Error! Version."},
        {"record not valid", 1, false, "TORV Administered 3/9/2024 14:05:00, English Verbal Version."},
        {"version without content", 2, true, "TORV Administered 3/9/2024 14:05:00, Error! Version."},
    };
    // Id 2 is registered here without a name and id 4 is not registered, yet both must end in the
    // same "Error!" text. The invalid record keeps its real version name, so its child line comes
    // from the flag.
    versions.known[2] = std::nullopt;
    for (const Case& c : cases) {
        const TestTreeLines lines = testTreeLines(test(c.version, c.valid), versions, locale);
        EXPECT_EQ(lines.text, c.text) << c.name;
        EXPECT_EQ(lines.children, std::vector<std::string>{"Failed to read lanuage file."}) << c.name;
    }
}

// The demonstration versions' names read well before the line's " Version.".
TEST(TestTreeLines, DemonstrationVersionsReadAsNameAndVersion) {
    // This test reads a real catalog from the demonstration folder instead of the stub; the path
    // gets its trailing slash here.
    const VersionCatalog catalog(std::string(TORV_DEMO_CONTENT_DIR) + "/", nullptr);
    testing::EnglishLocale locale;
    const std::pair<int, const char*> cases[] = {
        {1, "TORV Administered 3/9/2024 14:05:00, English A Version."},
        {2, "TORV Administered 3/9/2024 14:05:00, Deutsch A Version."},
        {3, "TORV Administered 3/9/2024 14:05:00, Visual A Version."},
    };
    for (const auto& [id, text] : cases) {
        TestRecord t = test(id, true);
        t.sectionsCompleted = 0;
        const TestTreeLines lines = testTreeLines(t, catalog, locale);
        EXPECT_EQ(lines.text, text) << id;
        EXPECT_TRUE(lines.children.empty()) << id;  // the content was found
    }
    EXPECT_TRUE(catalog.isPictureVersion(3));  // the name rule still finds "Visual"
}

}  // namespace
}  // namespace torv
