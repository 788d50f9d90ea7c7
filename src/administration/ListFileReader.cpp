/*
 * Parses a list file strictly in order with one forward-moving scanner: header, tokens of every
 * item, side flags of every item, texts ended by "#", then six font entries. One template serves
 * both kinds of list, which differ in tokens per item, number of texts and item limit. The first
 * failure ends the reading with a null list and a message naming the place, so a caller gets a
 * complete list or none.
 */
#include "administration/ListFileReader.h"

#include <climits>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/DataFiles.h"

namespace torv {
namespace {

// Classic "C" locale white space, so Windows-1252 letters above 0x7F never count.
bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A string of blanks only gives an empty string, since b then meets e.
std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && isBlank(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Keeps a reference to the bytes, so the vector must outlive the scanner. Each reader moves pos_
// past what it consumed, and an empty optional means that the item could not be read.
class Scanner {
public:
    explicit Scanner(const std::vector<unsigned char>& data) : data_(data) {}

    bool atEnd() const { return pos_ >= data_.size(); }
    void skipBlanks() {
        while (!atEnd() && isBlank(data_[pos_])) ++pos_;
    }
    // On failure only the blanks are consumed: a lone sign stays unread, because pos_ moves on
    // only after at least one digit was seen.
    std::optional<int> decimal() {
        skipBlanks();
        std::size_t p = pos_;
        bool negative = false;
        if (p < data_.size() && (data_[p] == '+' || data_[p] == '-')) negative = data_[p++] == '-';
        const std::size_t digits = p;
        long long value = 0;
        while (p < data_.size() && data_[p] >= '0' && data_[p] <= '9') {
            // Accumulation stops once the value exceeds INT_MAX, which keeps the long long from
            // overflowing however many digits follow. The digits are still consumed, and
            // 9999999999 is returned as INT_MAX.
            if (value <= INT_MAX) value = value * 10 + (data_[p] - '0');
            ++p;
        }
        if (p == digits) return std::nullopt;
        pos_ = p;
        if (value > INT_MAX) value = negative ? -static_cast<long long>(INT_MAX) - 1 : INT_MAX;
        return static_cast<int>(negative ? -value : value);
    }
    std::optional<unsigned char> character() {
        skipBlanks();
        if (atEnd()) return std::nullopt;
        return data_[pos_++];
    }
    // A quoted token may hold blanks; the quotes are not part of it.
    std::optional<std::string> token() {
        skipBlanks();
        if (atEnd()) return std::nullopt;
        std::string t;
        // Two quotes in a row give an empty token, which counts as read. A missing closing quote
        // runs to the end of the data and fails.
        if (data_[pos_] == '"') {
            ++pos_;
            while (!atEnd() && data_[pos_] != '"') t.push_back(static_cast<char>(data_[pos_++]));
            if (atEnd()) return std::nullopt;
            ++pos_;
            return t;
        }
        while (!atEnd() && !isBlank(data_[pos_])) t.push_back(static_cast<char>(data_[pos_++]));
        return t;
    }
    // Everything up to the next '#', which is consumed.
    std::optional<std::string> untilHash() {
        std::string t;
        while (!atEnd() && data_[pos_] != '#') t.push_back(static_cast<char>(data_[pos_++]));
        // Text without a closing "#" is a failure, even if characters were collected.
        if (atEnd()) return std::nullopt;
        ++pos_;
        return t;
    }
    std::optional<std::string> line() {
        if (atEnd()) return std::nullopt;
        std::string t;
        while (!atEnd() && data_[pos_] != '\n') t.push_back(static_cast<char>(data_[pos_++]));
        // The last line may lack its line feed. A carriage return before the line feed stays in
        // the result, and the caller trims it off.
        if (!atEnd()) ++pos_;
        return t;
    }

private:
    const std::vector<unsigned char>& data_;
    std::size_t pos_ = 0;
};

std::string failed(const std::string& where) { return "read failed at " + where; }

template <class List, std::size_t Names>
std::unique_ptr<List> readList(const std::string& path, const std::string& fileName, int maxItems,
                               int textCount, const char* tokenWord, ListLoadResult* why) {
    ListLoadResult scratch;
    ListLoadResult& result = why ? *why : scratch;
    // Clears what an earlier reading left in the caller's object. valid stays false until the very
    // end, so each early return reports failure.
    result = {};
    const std::string onDisk = resolveCase(path);
    const auto data = readWholeFile(onDisk);
    if (!data) {
        result.error = fileExists(onDisk) ? "cannot be opened for reading" : "file missing";
        return nullptr;
    }
    Scanner in(*data);
    auto list = std::make_unique<List>();
    list->fileName = fileName;

    const auto count = in.decimal();
    // The comma expression stores the message first and then returns null; the same form is used
    // for the failures below.
    if (!count) return result.error = failed("header (item count)"), nullptr;
    const auto displayMs = in.decimal();
    if (!displayMs) return result.error = failed("header (presentation time)"), nullptr;
    // Takes a single character: a written-out "Random" would leave "andom" to be read as the first
    // item token.
    const auto orderLetter = in.character();
    if (!orderLetter) return result.error = failed("header (order letter)"), nullptr;
    // The range is checked before the count sizes the items, so a negative or huge number never
    // reaches resize().
    if (*count < 1 || *count > maxItems) {
        result.error = "item count " + std::to_string(*count) + " out of range 1 to " +
                       std::to_string(maxItems);
        return nullptr;
    }
    if (*displayMs <= 0) {
        result.error = "presentation time " + std::to_string(*displayMs) + " ms not above 0";
        return nullptr;
    }
    list->itemCount = *count;
    list->displayMs = *displayMs;
    // Any letter other than R or r means a fixed order and is not an error.
    list->randomOrder = *orderLetter == 'R' || *orderLetter == 'r';

    list->items.resize(static_cast<std::size_t>(*count));
    for (int i = 0; i < *count; ++i) {
        for (std::size_t w = 0; w < Names; ++w) {
            const std::string where = std::string(tokenWord) + " " + std::to_string(w) +
                                      " of item " + std::to_string(i) + " (counted from 0)";
            auto t = in.token();
            if (!t) return result.error = failed(where), nullptr;
            // The limit counts bytes without the quotes: 29 pass and 30 are refused.
            if (t->size() > kMaxTokenLength) {
                result.error = "token over 29 characters at " + where + ": \"" + *t + "\"";
                return nullptr;
            }
            auto& item = list->items[static_cast<std::size_t>(i)];
            if constexpr (Names == 6)
                item.word[w] = std::move(*t);
            else
                item.name[w] = std::move(*t);
        }
    }
    // The flags form a block of their own after the tokens of all items, hence the second loop.
    // Blanks are skipped before each flag, so "FN" and "F N" read the same, and any letter but F
    // or f gives false.
    for (int i = 0; i < *count; ++i) {
        auto& item = list->items[static_cast<std::size_t>(i)];
        const auto first = in.character();
        const auto second = first ? in.character() : std::nullopt;
        if (!second)
            return result.error =
                       failed("side flags of item " + std::to_string(i) + " (counted from 0)"),
                   nullptr;
        item.rightFirst = *first == 'F' || *first == 'f';
        item.rightSecond = *second == 'F' || *second == 'f';
    }
    for (int t = 0; t < textCount; ++t) {
        auto text = in.untilHash();
        if (!text)
            return result.error =
                       failed("text " + std::to_string(t) + " (no \"#\" before the end)"),
                   nullptr;
        // Measured on the raw text, so carriage returns and surrounding blanks count towards the
        // limit although they are removed below.
        if (text->size() > kMaxScreenTextLength)
            return result.error = failed("text " + std::to_string(t) + " (over 9999 characters)"),
                   nullptr;
        // Content written on Windows holds CRLF inside multi-line texts too.
        std::string clean;
        for (char c : *text)
            if (c != '\r') clean.push_back(c);
        // Trimming drops the line break left after the previous "#". An empty text is still added,
        // which keeps the later texts at their index.
        list->texts.push_back(trimmed(clean));
    }
    for (int f = 0; f < 6; ++f) {
        const std::string where = "font entry " + std::to_string(f + 1) + " of 6";
        in.skipBlanks();
        std::optional<std::string> face;
        // The face name takes a whole line because it may contain blanks. Empty lines and lines
        // starting with ";" are passed over, which also covers a ";" remark behind the size of the
        // previous entry. Between face name and size no remark is possible, as decimal() accepts
        // only a number there.
        while (auto l = in.line()) {
            std::string t = trimmed(*l);
            if (t.empty() || t[0] == ';') continue;
            face = std::move(t);
            break;
        }
        if (!face) return result.error = failed(where + " (face name)"), nullptr;
        const auto weight = in.decimal();
        if (!weight) return result.error = failed(where + " (weight)"), nullptr;
        const auto size = in.decimal();
        if (!size) return result.error = failed(where + " (size)"), nullptr;
        list->fonts[static_cast<std::size_t>(f)] = {std::move(*face), *weight, *size};
    }
    result.valid = true;
    return list;
}

}  // namespace

// Six tokens per item select the word member in readList().
std::unique_ptr<WordList> readWordList(const std::string& path, const std::string& fileName,
                                       ListLoadResult* why) {
    return readList<WordList, 6>(path, fileName, kMaxWordItems, kWordListTexts, "word", why);
}

// Ten tokens per item select the name member in readList().
std::unique_ptr<PictureList> readPictureList(const std::string& path, const std::string& fileName,
                                             ListLoadResult* why) {
    return readList<PictureList, 10>(path, fileName, kMaxPictureItems, kPictureListTexts, "name",
                                     why);
}

}  // namespace torv
