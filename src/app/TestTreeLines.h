// The lines the test record tree shows for one test: the test's own line and
// the lines under it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/TestRecord.h"

namespace torv {

class Locale;
class VersionLookup;

struct TestTreeLines {
    std::string text;                   // Windows-1252
    std::vector<std::string> children;  // Windows-1252
    std::int32_t testId = 0;
};

TestTreeLines testTreeLines(const TestRecord& test, const VersionLookup& versions, Locale& locale);

}  // namespace torv
