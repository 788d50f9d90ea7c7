/*
 * Answers two questions about a test record by looking up its versionId in the catalogue, keeping
 * nothing between calls.
 */
#include "administration/TestRecordContent.h"

#include "administration/VersionCatalog.h"
#include "records/TestRecord.h"

namespace torv {

bool IsVisual(const TestRecord& test, const VersionCatalog& catalog) {
    return catalog.isPictureVersion(test.versionId);
}

int ItemCount(const TestRecord& test, const VersionCatalog& catalog) {
    const WordList* words = catalog.wordList(test.versionId);
    return words ? words->itemCount : 10;
}

}  // namespace torv
