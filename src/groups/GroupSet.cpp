/*
 * Turns a group file into cut-offs, categories, comparison groups, a reference group and a
 * caption, and keeps a chart and a report selection on the groups. load() fetches the bytes;
 * parse() normalises line ends and runs one Scanner from front to back, so each read relies on the
 * one before it having stopped in the right place. Selection calls act on the flag that the
 * current mode names, so SetMode() must come before loading, saving or counting a selection.
 * GroupSets reads the files of the catalog's versions on the first request and hands out pointers
 * to the sets it owns.
 */
#include "groups/GroupSet.h"

#include <cmath>
#include <cstring>

#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "platform/Numbers.h"
#include "platform/Ports.h"

namespace torv {
namespace {

// The conversions of fscanf over the text as a text-mode read delivers it.
class Scanner {
public:
    explicit Scanner(std::string text) : text_(std::move(text)) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void skipSpace() {
        while (!atEnd() && isSpace(text_[pos_])) ++pos_;
    }
    // "%c": the next character as it is.
    bool chars(std::size_t count, std::string& out) {
        // Blanks and line ends count as characters here. A remainder that is too short fails
        // without moving pos_, so a fixed-width field is taken whole or not at all.
        if (text_.size() - pos_ < count || atEnd()) return false;
        out = text_.substr(pos_, count);
        pos_ += count;
        return true;
    }
    bool character(char& c) {
        std::string s;
        if (!chars(1, s)) return false;
        c = s[0];
        return true;
    }
    // "%d": blanks, an optional sign and digits; a value outside int fails.
    bool integer(std::int32_t& value) {
        // Blanks stay consumed even if the conversion then fails; the value and the text after the
        // blanks are left alone.
        skipSpace();
        std::size_t end = pos_;
        if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
        const std::size_t digits = end;
        while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') ++end;
        if (end == digits) return false;
        const auto v = parseInteger(std::string_view(text_).substr(pos_, end - pos_));
        // 2147483647 is accepted, while 2147483648 fails with its digits still unread.
        if (!v || *v < INT32_MIN || *v > INT32_MAX) return false;
        value = static_cast<std::int32_t>(*v);
        pos_ = end;
        return true;
    }
    // "%lf" of a finite decimal number; "nan", "inf" and overflow fail.
    bool number(double& value) {
        skipSpace();
        std::size_t end = pos_;
        auto digitsAt = [&](std::size_t& at) {
            const std::size_t from = at;
            while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9') ++at;
            return at - from;
        };
        if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
        std::size_t mantissa = digitsAt(end);
        if (end < text_.size() && text_[end] == '.') {
            ++end;
            mantissa += digitsAt(end);
        }
        // One digit on either side of the point is enough, so "5." and ".5" get past this test,
        // but a lone "." or sign does not.
        if (mantissa == 0) return false;
        if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            // The exponent is scanned with its own index, so one without digits is not taken:
            // "12e+" yields 12 and leaves "e+" for the next read.
            std::size_t exp = end + 1;
            if (exp < text_.size() && (text_[exp] == '+' || text_[exp] == '-')) ++exp;
            if (digitsAt(exp) > 0) end = exp;
        }
        const auto v = parseDecimal(std::string_view(text_).substr(pos_, end - pos_));
        if (!v || !std::isfinite(*v)) return false;
        value = *v;
        pos_ = end;
        return true;
    }
    // The rest of the line: its characters and whether a line end closed it.
    bool restOfLine(std::string& line, bool& ended) {
        if (atEnd()) return false;
        const std::size_t nl = text_.find('\n', pos_);
        ended = nl != std::string::npos;
        const std::size_t end = ended ? nl : text_.size();
        line = text_.substr(pos_, end - pos_);
        // The line end is consumed but not returned, which puts the next character() at the start
        // of the following line.
        pos_ = ended ? end + 1 : end;
        return true;
    }
    // fgets with a buffer of `size`: up to size-1 characters, through a line end.
    bool getLine(std::size_t size, std::string& out) {
        if (atEnd()) return false;
        std::size_t end = pos_;
        while (end < text_.size() && end - pos_ < size - 1) {
            // The line end stays in the returned piece, unlike in restOfLine().
            if (text_[end++] == '\n') break;
        }
        out = text_.substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }

private:
    std::string text_;
    std::size_t pos_ = 0;
};

// Drops a CR only when an LF follows directly. A lone CR stays, and CR CR LF becomes CR LF,
// because only the second CR is next to the LF.
std::string textMode(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    return text;
}

constexpr std::size_t kCategoryChars = 78;
constexpr std::size_t kNameChars = 125;

std::string trimName(std::string name) {
    // The name field is a C string: it ends at a NUL.
    if (const auto nul = name.find('\0'); nul != std::string::npos) name.erase(nul);
    // If only blanks are left, the search finds nothing and the erase from 0 empties the name.
    const auto last = name.find_last_not_of(" \t\r\n");
    name.erase(last == std::string::npos ? 0 : last + 1);
    return name;
}

}  // namespace

GroupSet::GroupSet() {
    // Cutoff() therefore gives 0 for a slot that the file never reached.
    for (int i = 0; i < kScoreSlotCount; ++i) cutoffs_[i] = 0;
}

GroupSet GroupSet::parse(std::string_view bytes) {
    GroupSet set;
    Scanner in(textMode(bytes));
    std::int32_t count = 0;
    if (!in.integer(count)) return set;
    for (int slot = 0; slot < kScoreSlotCount; ++slot) {
        double v = 0;
        if (!in.number(v)) return set;
        set.cutoffs_[slot] = v;
    }
    std::int32_t flag = 0;
    if (!in.integer(flag)) return set;
    // Without this flag the cut-offs already read stay stored, but HasCutoffs() remains false.
    set.hasCutoffs_ = flag != 0;
    in.skipSpace();

    // Only groups count towards the total; category lines do not. With a count of 2, the lines
    // category, group, category, group take four passes. A count of zero or less goes straight to
    // the caption.
    while (static_cast<long long>(set.groups_.size()) < count) {
        char c0 = 0;
        if (!in.character(c0)) return set;
        // character() does not skip blanks itself, so the gap before a category's name or a
        // group's next character is removed here.
        in.skipSpace();
        if (c0 == 'C') {
            std::string line;
            bool ended = false;
            if (!in.restOfLine(line, ended)) return set;
            // Longer names keep their first 78 characters; the rest of the line goes.
            if (line.size() > kCategoryChars) line.resize(kCategoryChars);
            set.categories_.push_back(line);
            continue;
        }
        ComparisonGroup g;
        char c1 = 0;
        char mark = 0;
        std::string name;
        // The mark must follow c1 directly, and the name is exactly 125 characters, padding
        // included. A shorter name field would swallow the start of the figures and shift every
        // read after it.
        if (!in.character(c1) || !in.character(mark) || !in.chars(kNameChars, name) || !in.integer(g.n)) return set;
        for (int slot = 0; slot < kScoreSlotCount; ++slot)
            if (!in.number(g.means[slot])) return set;
        for (int slot = 0; slot < kScoreSlotCount; ++slot)
            if (!in.number(g.sds[slot])) return set;
        // Steps over the line end, because the next pass takes its first character raw. After the
        // last group it also brings the scanner to the caption.
        in.skipSpace();
        g.name = trimName(name);
        // The group belongs to the category pushed last, or to -1 if there is none yet.
        g.categoryIndex = static_cast<int>(set.categories_.size()) - 1;
        g.chartSelected = false;
        g.reportSelected = true;
        // This is a copy, made before g is moved away, so later selection changes do not reach it.
        // If several groups carry the mark, the last one wins.
        if (mark == 'Y' || mark == 'y') set.reference_ = g;
        set.groups_.push_back(std::move(g));
    }
    for (int i = 0; i < 2; ++i) {
        std::string line;
        // A piece holds at most 1999 characters, so one line longer than that uses up both reads.
        if (in.getLine(2000, line)) set.caption_ += line;
    }
    return set;
}

GroupSet GroupSet::load(const std::string& dataFolder, const std::string& fileName) {
    if (fileName.empty()) return GroupSet();
    LockedFile file;
    if (file.tryOpen(contentPath(dataFolder, fileName), OpenMode::ReadDenyWrite) != OpenError::None) return GroupSet();
    const std::int64_t size = file.size();
    if (size < 0) return GroupSet();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // An empty file skips the read, and parse() then fails on its first number and returns the
    // empty set.
    const std::int64_t got = size ? file.readUpTo(0, bytes.data(), bytes.size()) : 0;
    if (got < 0) return GroupSet();
    // A read may deliver less than the reported size; cutting here keeps the NUL filler away from
    // parse().
    bytes.resize(static_cast<std::size_t>(got));
    return parse(bytes);
}

const ComparisonGroup* GroupSet::GetGroup(int index) const {
    return index >= 0 && index < GroupCount() ? &groups_[static_cast<std::size_t>(index)] : nullptr;
}

std::string GroupSet::CategoryName(int index) const {
    return index >= 0 && index < CategoryCount() ? categories_[static_cast<std::size_t>(index)] : std::string();
}

double GroupSet::Cutoff(int slot) const { return slot >= 0 && slot < kScoreSlotCount ? cutoffs_[slot] : 0.0; }

bool GroupSet::IsSelected(int index) const {
    const ComparisonGroup* g = GetGroup(index);
    if (!g) return false;
    return mode_ == SelectionMode::Chart ? g->chartSelected : g->reportSelected;
}

void GroupSet::SetSelected(int index, bool selected) {
    if (index < 0 || index >= GroupCount()) return;
    // Only the current mode's flag changes; the other selection keeps its state.
    ComparisonGroup& g = groups_[static_cast<std::size_t>(index)];
    (mode_ == SelectionMode::Chart ? g.chartSelected : g.reportSelected) = selected;
}

int GroupSet::SelectedCount() const {
    int count = 0;
    for (int i = 0; i < GroupCount(); ++i) count += IsSelected(i);
    return count;
}

std::string GroupSet::StandardSetName(SelectionMode mode) const {
    // The letter follows the argument, not mode_, so callers must keep the two in step.
    return std::string("TORV-") + (mode == SelectionMode::Chart ? 'c' : 'r') + (hasCutoffs_ ? 's' : 'n') + ".cfg";
}

bool GroupSet::LoadStandardSet(const std::string& dataFolder, const std::string& fileName, Ui& ui) {
    const std::string path = joinPath(dataFolder, fileName);
    auto failed = [&] {
        ui.message(kOperationFailed, "TORV", Icon::Error, Buttons::Ok);
        return false;
    };
    LockedFile file;
    if (!fileExists(path)) {
        // Created empty, never truncated: another copy may just have written it.
        if (file.tryOpen(path, OpenMode::WriteExclusiveNoTruncate) != OpenError::None) return failed();
        file.close();
    }
    if (file.tryOpen(path, OpenMode::ReadDenyWrite) != OpenError::None) return failed();
    // The buffer has one byte per group, so anything further in a longer file is not read.
    std::vector<char> bytes(groups_.size());
    const std::int64_t got = bytes.empty() ? 0 : file.readUpTo(0, bytes.data(), bytes.size());
    if (got < 0) return failed();
    // Groups beyond the bytes read are deselected: "101" over four groups selects the first and
    // third. A newly created, empty file clears the whole selection and still returns true.
    for (int i = 0; i < GroupCount(); ++i) SetSelected(i, i < got && bytes[static_cast<std::size_t>(i)] == '1');
    return true;
}

bool GroupSet::SaveStandardSet(const std::string& dataFolder, const std::string& fileName, Ui& ui) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(groups_.size());
    // Position is the only link between a byte and its group, so reordering the group file changes
    // what a saved set selects.
    for (int i = 0; i < GroupCount(); ++i) bytes.push_back(IsSelected(i) ? '1' : '0');
    // Whole through a temporary file: writing in place would keep an older,
    // longer file's tail, which selects groups nobody chose.
    if (!writeFileAtomic(joinPath(dataFolder, fileName), bytes)) {
        ui.message(kOperationFailed, "TORV", Icon::Error, Buttons::Ok);
        return false;
    }
    return true;
}

// Only a reference is kept, so the catalog must outlive this object.
GroupSets::GroupSets(const VersionCatalog& catalog) : catalog_(catalog) {}
GroupSets::~GroupSets() = default;

GroupSet* GroupSets::GroupSetForVersion(std::int32_t versionId) {
    if (!loaded_) {
        loaded_ = true;
        for (int i = 0; i < catalog_.versionCount(); ++i) {
            const TestVersion* v = catalog_.versionAt(i);
            // When an id occurs twice, the first entry with a group file is kept.
            if (!v || v->groupFile.empty() || sets_.count(v->id)) continue;
            sets_[v->id] = std::make_unique<GroupSet>(GroupSet::load(catalog_.dataFolder(), v->groupFile));
            // Counts load attempts. A file that could not be read still leaves an empty set, so
            // its version gets a non-null pointer.
            ++filesRead_;
        }
    }
    auto it = sets_.find(versionId);
    return it == sets_.end() ? nullptr : it->second.get();
}

}  // namespace torv
