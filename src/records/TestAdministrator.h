// What the document's test commands ask of whoever gives the tests: the
// version to give, the first and the remaining sections of a computerized
// test, and the entered scores of an oral one. Administration implements it;
// the document knows no section.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace torv {

struct TestRecord;
struct OralEntry;

class TestAdministrator {
public:
    // Stores the test with its new progress; false when it could not be written.
    using Store = std::function<bool(const TestRecord&)>;
    using DrawTestId = std::function<std::int32_t()>;

    virtual ~TestAdministrator() = default;
    // Asks for the version of a new test; its id, or nothing when the examiner
    // cancelled or the version cannot be given (the examiner was told).
    virtual std::optional<std::int32_t> chooseVersion() = 0;
    // Gives the first section of `test` (sectionsCompleted 0); in fast mode
    // every section in one visit with the examiner at the keys.
    virtual void begin(TestRecord& test, bool fast, const Store& store) = 0;
    // Gives the sections after sectionsCompleted.
    virtual void resume(TestRecord& test, const Store& store) = 0;
    // Turns `entry` into an oral test of `test`'s patient; true when stored.
    virtual bool recordOral(TestRecord& test, const OralEntry& entry, const DrawTestId& draw,
                            const Store& store) = 0;
};

}  // namespace torv
