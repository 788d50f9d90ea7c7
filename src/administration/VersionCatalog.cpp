/*
 * Loads the test versions from wls.dat on first use and answers questions about them by index, id
 * or name. The file is read in groups of five lines: id, name, list file, names file and group
 * file. Each list file is read into a cache that owns the lists, and the versions only point into
 * it. Queries call ensureLoaded() first, directly or through another query, so no separate loading
 * step is needed. The choice of current version lives in the settings, not here.
 */
#include "administration/VersionCatalog.h"

#include <algorithm>
#include <cctype>

#include "administration/Administration.h"
#include "administration/ListFileReader.h"
#include "platform/SettingsNames.h"
#include "platform/DataFiles.h"
#include "platform/Ports.h"

namespace torv {
namespace {

constexpr std::size_t kMaxCatalogueLine = 999;

// Folds ASCII letters only; accented bytes stay as they are.
std::string foldedCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The C atoi rule: optional blanks and sign, then leading digits; 0 if none.
std::int32_t atoiRule(const std::string& s) {
    std::size_t p = 0;
    while (p < s.size() && (s[p] == ' ' || (s[p] >= '\t' && s[p] <= '\r'))) ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    long long v = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        // Stops adding digits once the value is past the 32-bit range, so a long number can't
        // overflow, while the loop still skips the rest. "99999999999" stops at 9999999999 and is
        // clamped to 2147483647.
        if (v <= 0x80000000LL) v = v * 10 + (s[p] - '0');
        ++p;
    }
    if (negative) v = -v;
    return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Lines of the catalogue without their line ends, each cut at the read limit.
std::vector<std::string> catalogueLines(const std::vector<unsigned char>& data) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    // Blank lines inside the file are kept, because the meaning of a line depends on its place in
    // its group. A line end at the very end adds no extra line, and a last line without one still
    // counts.
    while (p < data.size()) {
        std::size_t e = p;
        while (e < data.size() && data[e] != '\n') ++e;
        std::size_t end = e;
        if (end > p && data[end - 1] == '\r') --end;
        std::string line(data.begin() + static_cast<std::ptrdiff_t>(p),
                         data.begin() + static_cast<std::ptrdiff_t>(end));
        if (line.size() > kMaxCatalogueLine) line.resize(kMaxCatalogueLine);
        lines.push_back(std::move(line));
        p = e + 1;
    }
    return lines;
}

}  // namespace

bool isPictureVersionName(const std::string& name) {
    // The match is case-sensitive and may lie anywhere in the name.
    return name.find("Visual") != std::string::npos;
}

// Goes down one folder at a time: for "sub\a.dat" it resolves "sub" in the data folder, then
// "a.dat" in the result. Either slash separates, and empty parts from doubled or leading slashes
// are skipped.
std::string contentPath(const std::string& dataFolder, const std::string& name) {
    std::string path = dataFolder;
    std::size_t p = 0;
    while (p <= name.size()) {
        std::size_t e = name.find_first_of("\\/", p);
        if (e == std::string::npos) e = name.size();
        const std::string part = name.substr(p, e - p);
        if (!part.empty()) path = resolveCase(joinPath(path, part));
        p = e + 1;
    }
    return path;
}

VersionCatalog::VersionCatalog(std::string dataFolder, Settings* settings)
    : dataFolder_(std::move(dataFolder)), settings_(settings) {}

VersionCatalog::~VersionCatalog() = default;

void VersionCatalog::ensureLoaded() const {
    if (loaded_) return;
    // Set before the read, so a catalogue that can't be read is tried once and then stays empty.
    loaded_ = true;
    const auto data = readWholeFile(contentPath(dataFolder_, "wls.dat"), &readError_);
    if (!data) return;
    const auto lines = catalogueLines(*data);
    for (std::size_t g = 0; g < lines.size(); g += 5) {
        auto field = [&](std::size_t k) {
            // A last group may be short: with 7 lines the second group has an id and a name, and
            // its other fields are empty.
            return g + k < lines.size() ? lines[g + k] : std::string();
        };
        TestVersion v;
        v.id = atoiRule(lines[g]);
        v.name = field(1);
        v.listFile = field(2);
        v.namesFile = field(3);
        v.groupFile = field(4);

        // Versions naming the same file in different ASCII case share one cache entry.
        const std::string key = foldedCase(v.listFile);
        auto word = wordLists_.find(key);
        if (word == wordLists_.end()) {
            ListLoadResult why;
            ++listFileReads_;
            auto list = readWordList(contentPath(dataFolder_, v.listFile), v.listFile, &why);
            // Stored with its error whatever the outcome, so a bad file used by several versions
            // isn't read again for each.
            word = wordLists_.emplace(key, Cached<WordList>{std::move(list), why.error}).first;
        }
        // The same file is also tried as a picture list, whatever the version's name says, so one
        // file can cost two reads.
        auto picture = pictureLists_.find(key);
        if (picture == pictureLists_.end()) {
            ListLoadResult why;
            ++listFileReads_;
            auto list = readPictureList(contentPath(dataFolder_, v.listFile), v.listFile, &why);
            picture =
                pictureLists_.emplace(key, Cached<PictureList>{std::move(list), why.error}).first;
        }
        // Borrowed pointers: the cached lists must live as long as versions_.
        v.wordList = word->second.list.get();
        v.wordListError = word->second.error;
        v.pictureList = picture->second.list.get();
        v.pictureListError = picture->second.error;
        versions_.push_back(std::move(v));
    }
}

int VersionCatalog::versionCount() const {
    ensureLoaded();
    return static_cast<int>(versions_.size());
}

const TestVersion* VersionCatalog::versionAt(int index) const {
    ensureLoaded();
    if (index < 0 || index >= static_cast<int>(versions_.size())) return nullptr;
    return &versions_[static_cast<std::size_t>(index)];
}

std::vector<std::string> VersionCatalog::comboNames() const {
    ensureLoaded();
    std::vector<std::string> names;
    for (const auto& v : versions_) {
        // Stops at the first unnamed version instead of skipping it, so a position in the names is
        // also the index idOfIndex() expects. Later versions can still be found by id.
        if (v.name.empty()) break;
        names.push_back(v.name);
    }
    return names;
}

std::int32_t VersionCatalog::idOfIndex(int index) const {
    const TestVersion* v = versionAt(index);
    return v ? v->id : 0;
}

namespace {
// If an id occurs twice, the first version in the file wins.
const TestVersion* findId(const std::vector<TestVersion>& versions, std::int32_t id) {
    for (const auto& v : versions)
        if (v.id == id) return &v;
    return nullptr;
}
}  // namespace

std::string VersionCatalog::nameOfId(std::int32_t id) const {
    ensureLoaded();
    const TestVersion* v = findId(versions_, id);
    // An unknown id gives a text to display; name() returns nullopt for callers that must tell the
    // difference.
    return v ? v->name : std::string("Error!");
}

std::int32_t VersionCatalog::idOfName(const std::string& name) const {
    ensureLoaded();
    for (const auto& v : versions_)
        if (v.name == name) return v.id;
    // 0 stands for an unknown name, and is also the id of a version whose id line has no leading
    // number.
    return 0;
}

const WordList* VersionCatalog::wordList(std::int32_t id) const {
    ensureLoaded();
    const TestVersion* v = findId(versions_, id);
    return v ? v->wordList : nullptr;
}

const PictureList* VersionCatalog::pictureList(std::int32_t id) const {
    ensureLoaded();
    const TestVersion* v = findId(versions_, id);
    return v ? v->pictureList : nullptr;
}

std::string VersionCatalog::namesFileOfId(std::int32_t id) const {
    ensureLoaded();
    const TestVersion* v = findId(versions_, id);
    // An unknown id falls back to this file, but a known version with an empty field returns the
    // empty string.
    return v ? v->namesFile : std::string("Names.mnf");
}

std::string VersionCatalog::groupFileOfId(std::int32_t id) const {
    ensureLoaded();
    const TestVersion* v = findId(versions_, id);
    return v ? v->groupFile : std::string();
}

bool VersionCatalog::isPictureVersion(std::int32_t id) const {
    ensureLoaded();
    const TestVersion* v = findId(versions_, id);
    return v && isPictureVersionName(v->name);
}

// The version's name decides, not which list could be read: a picture version without a picture
// list gives null even if its word list loaded. resolves() relies on this.
const ContentList* VersionCatalog::contentOf(std::int32_t id) const {
    if (isPictureVersion(id)) return pictureList(id);
    return wordList(id);
}

int VersionCatalog::currentVersionIndex() const {
    // This is an index into the versions, not an id, and it isn't checked against their number;
    // versionAt() returns null when it is out of range.
    return settings_ ? settings_->readInt(kCurrentVersionSetting, kCurrentVersionDefault)
                     : kCurrentVersionDefault;
}

void VersionCatalog::setCurrentVersionIndex(int index) const {
    if (settings_) settings_->writeInt(kCurrentVersionSetting, index);
}

std::string VersionCatalog::pickDummyName(std::int32_t id) const {
    // The torv:: is needed: the plain name would find this member function instead of the free
    // one.
    return torv::pickDummyName(dataFolder_, namesFileOfId(id));
}

bool VersionCatalog::resolves(int versionId) const { return contentOf(versionId) != nullptr; }

std::optional<std::string> VersionCatalog::name(int versionId) const {
    ensureLoaded();
    const TestVersion* v = findId(versions_, versionId);
    if (!v) return std::nullopt;
    return v->name;
}

std::vector<std::string> VersionCatalog::sectionLines(const TestRecord& test) const {
    SectionContext context;
    context.env.dataFolder = dataFolder();
    // The sections borrow this catalogue. Screens, lockdown and sound stay null, as nothing is
    // administered here.
    context.catalog = this;
    context.view = true;  // a line for a held file, never a wait
    return sectionTreeLines(test, context);
}

}  // namespace torv
