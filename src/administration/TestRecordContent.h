// What a test record's version says about its content.
#pragma once

namespace torv {

struct TestRecord;
class VersionCatalog;

// The version's name holds "Visual": the test uses the non-verbal subtests.
bool IsVisual(const TestRecord& test, const VersionCatalog& catalog);
// Items of the version's word list; 10 when the version has none.
int ItemCount(const TestRecord& test, const VersionCatalog& catalog);

}  // namespace torv
