// What the records need to know about test versions: whether an id resolves
// to a word list or picture list version, and its name. The content catalogue
// implements it; until one is installed every id resolves without a name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torv {

struct TestRecord;

class VersionLookup {
public:
    virtual ~VersionLookup() = default;
    virtual bool resolves(int versionId) const = 0;
    virtual std::optional<std::string> name(int versionId) const = 0;
    // The lines under a resolved test's item in the test tree, read from its
    // result files; none where the lookup knows no content.
    virtual std::vector<std::string> sectionLines(const TestRecord& test) const { return {}; }
};

class AnyVersion final : public VersionLookup {
public:
    bool resolves(int) const override { return true; }
    std::optional<std::string> name(int) const override { return std::nullopt; }
};

}  // namespace torv
