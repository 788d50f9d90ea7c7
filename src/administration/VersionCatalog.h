// The versions listed in "wls.dat" and their content, read once per run on
// the first lookup. A version's index is its position in the file; the
// "CurrentVersion" setting stores an index, test records store the id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "administration/ContentLists.h"
#include "records/VersionLookup.h"

namespace torv {

class Settings;

struct TestVersion {
    std::int32_t id = 0;
    std::string name;      // Windows-1252
    std::string listFile;  // relative to the data folder, as written in the file
    std::string namesFile;
    std::string groupFile;
    const WordList* wordList = nullptr;        // null when the file is not a valid word list
    const PictureList* pictureList = nullptr;  // null when it is not a valid picture list
    // What made each reading fail; empty when that list was read.
    std::string wordListError;
    std::string pictureListError;
};

// "Visual" anywhere in the name (case-sensitive) marks the non-verbal edition.
bool isPictureVersionName(const std::string& name);

// A content file name as written on Windows ("Images\\Cat.png"), made a path
// under the data folder with every part resolved in any letter case.
std::string contentPath(const std::string& dataFolder, const std::string& name);

class VersionCatalog final : public VersionLookup {
public:
    VersionCatalog(std::string dataFolder, Settings* settings);
    ~VersionCatalog() override;
    VersionCatalog(const VersionCatalog&) = delete;
    VersionCatalog& operator=(const VersionCatalog&) = delete;

    int versionCount() const;
    const TestVersion* versionAt(int index) const;  // null outside 0 .. count-1
    // Names of versions 0, 1, 2, ... up to the first empty name (combo boxes).
    std::vector<std::string> comboNames() const;

    std::int32_t idOfIndex(int index) const;               // 0 when no version has it
    std::string nameOfId(std::int32_t id) const;           // "Error!" when none has it
    std::int32_t idOfName(const std::string& name) const;  // 0 when none has it
    const WordList* wordList(std::int32_t id) const;
    const PictureList* pictureList(std::int32_t id) const;
    std::string namesFileOfId(std::int32_t id) const;  // "Names.mnf" when none has it
    std::string groupFileOfId(std::int32_t id) const;  // empty when none has it
    bool isPictureVersion(std::int32_t id) const;
    // The content the sections of a test of this version use: the picture
    // list for a picture version, else the word list; null when absent.
    const ContentList* contentOf(std::int32_t id) const;

    int currentVersionIndex() const;  // setting "CurrentVersion", default 0
    // Writes the settings store only, so a const catalogue may be asked to.
    void setCurrentVersionIndex(int index) const;

    const std::string& dataFolder() const { return dataFolder_; }

    // One name from the names file of the version with this id (see below).
    std::string pickDummyName(std::int32_t id) const;

    // List files actually read from disk (each reading as word list or as
    // picture list counts once); shared files are read once.
    int listFileReads() const { return listFileReads_; }

    // VersionLookup: an id resolves when its version has the content its
    // edition needs (contentOf is not null).
    bool resolves(int versionId) const override;
    std::optional<std::string> name(int versionId) const override;
    // Read from the result files of the catalogue's data folder.
    std::vector<std::string> sectionLines(const TestRecord& test) const override;

    // Why "wls.dat" could not be read (it is missing, a folder, ...), or empty.
    const std::string& readError() const {
        ensureLoaded();
        return readError_;
    }

private:
    void ensureLoaded() const;

    std::string dataFolder_;
    mutable std::string readError_;
    Settings* settings_;
    mutable bool loaded_ = false;
    mutable std::vector<TestVersion> versions_;
    mutable int listFileReads_ = 0;
    // Lists by file name without regard to letter case; a reading that failed
    // is kept as null with its reason, so it is not tried again.
    template <class List>
    struct Cached {
        std::unique_ptr<List> list;
        std::string error;
    };
    mutable std::map<std::string, Cached<WordList>> wordLists_;
    mutable std::map<std::string, Cached<PictureList>> pictureLists_;
};

// One name from the version's names file, drawn with the C library generator
// (seeded when the administration began); "D.T.M." when the file cannot be
// read, is empty, or its count does not match the names it holds.
std::string pickDummyName(const std::string& dataFolder, const std::string& namesFile);

}  // namespace torv
