// What the records need to know about test versions: whether an id resolves
// to a word list or picture list version, and its name. The content catalogue
// implements it; until one is installed every id resolves without a name.
#pragma once

#include <optional>
#include <string>

namespace torv {

class VersionLookup {
public:
    virtual ~VersionLookup() = default;
    virtual bool resolves(int versionId) const = 0;
    virtual std::optional<std::string> name(int versionId) const = 0;
};

class AnyVersion final : public VersionLookup {
public:
    bool resolves(int) const override { return true; }
    std::optional<std::string> name(int) const override { return std::nullopt; }
};

}  // namespace torv
