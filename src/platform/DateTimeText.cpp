/*
 * Turns OLE dates into text and back by cutting the pattern into tokens and walking them in order.
 * Writing and reading share the tokenizer, so both see the same fields and literals; writing also
 * keeps the last token list per thread. The reader moves one cursor through the text and gives up
 * at the first token that does not match. A separate function reads the fixed month-name form
 * without any pattern. Both readers leave the final word on whether the fields make a date to
 * OleDateTime.
 */
#include "platform/DateTimeText.h"

#include <cctype>

#include "platform/OleDate.h"

namespace torv {

namespace {

// One token of a pattern: a run of one field letter, or literal text.
struct Token {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string text;
};

std::vector<Token> tokenize(const std::string& pattern) {
    std::vector<Token> tokens;
    auto literal = [&](char c) {
        // Neighbouring literal characters share one token, quoted or not; a new one starts only at
        // the beginning or after a field.
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({});
        tokens.back().text += c;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            std::size_t j = i + 1;
            // Two quotes in a row stand for one quote character and open no quoted text.
            if (j < pattern.size() && pattern[j] == '\'') {
                literal('\'');
                i = j + 1;
                continue;
            }
            while (j < pattern.size() && pattern[j] != '\'') literal(pattern[j++]);
            // j is on the closing quote, or at the end of the pattern when the quote is never
            // closed; i then passes the end and the loop stops.
            i = j + 1;
            continue;
        }
        if (c == 'A' || c == 'a') {
            // "AP", "ap", "A" and "a" all name the AM/PM marker.
            std::size_t j = i + 1;
            if (j < pattern.size() && (pattern[j] == 'P' || pattern[j] == 'p')) ++j;
            tokens.push_back({'A', 1, {}});
            i = j;
            continue;
        }
        if (c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's') {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            // The run length picks the field's form: "M/d/yyyy" gives M with 1, "/", d with 1,
            // "/", y with 4.
            tokens.push_back({c, static_cast<int>(j - i), {}});
            i = j;
            continue;
        }
        literal(c);
        ++i;
    }
    return tokens;
}

// The marker usually follows the hour it changes, so the whole list is searched before the first
// token is written.
bool hasMarker(const std::vector<Token>& tokens) {
    for (const Token& t : tokens)
        if (t.letter == 'A') return true;
    return false;
}

// `value` (0 .. 9999) with at least `width` digits.
void appendNumber(std::string& out, int value, int width) {
    char digits[12];
    int n = 0;
    // Digits are gathered lowest first and written out backwards: 5 with width 2 is stored as '5',
    // '0' and comes out as "05". The test at the end of the loop lets 0 still give one digit.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 11);
    while (n < width) digits[n++] = '0';
    while (n > 0) out += digits[--n];
}

// The last pattern's tokens: an export formats every line with one pattern.
const std::vector<Token>& tokensOf(const std::string& pattern) {
    thread_local std::string last;
    thread_local std::vector<Token> tokens;
    // The empty test covers a thread's first call. The returned reference holds only until the
    // same thread asks for a different pattern, which replaces the list.
    if (tokens.empty() || pattern != last) {
        tokens = tokenize(pattern);
        last = pattern;
    }
    return tokens;
}

}  // namespace

std::string dateTimeText(const std::string& pattern, double oleDate) {
    std::string out;
    appendDateTimeText(out, pattern, oleDate);
    return out;
}

void appendDateTimeText(std::string& out, const std::string& pattern, double oleDate) {
    const auto p = OleDateTime(oleDate).parts();
    // An invalid date adds nothing, so `out` keeps what it already held.
    if (!p) return;
    const auto& tokens = tokensOf(pattern);
    const bool twelve = hasMarker(tokens);
    for (const Token& t : tokens) {
        const int w = t.count >= 2 ? 2 : 1;
        switch (t.letter) {
        case 0: out += t.text; break;
        case 'd': appendNumber(out, p->day, w); break;
        case 'M': appendNumber(out, p->month, w); break;
        case 'y':
            if (t.count >= 3)
                appendNumber(out, p->year, 4);
            else
                appendNumber(out, p->year % 100, 2);
            break;
        // With a marker, hours 0 and 12 both show as 12 and 13 shows as 1; without one, h writes
        // the same as H.
        case 'h': appendNumber(out, twelve ? (p->hour % 12 == 0 ? 12 : p->hour % 12) : p->hour, w); break;
        case 'H': appendNumber(out, p->hour, w); break;
        case 'm': appendNumber(out, p->minute, w); break;
        case 's': appendNumber(out, p->second, w); break;
        case 'A': out += p->hour < 12 ? "AM" : "PM"; break;
        }
    }
}

std::optional<double> readDateTimeText(const std::string& pattern, const std::string& text) {
    const auto tokens = tokenize(pattern);
    // Date parts start at -1 so that a pattern lacking one is refused at the end, while missing
    // time parts simply stay 0.
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
    int marker = -1;  // 0 AM, 1 PM
    bool sawHour = false;
    std::size_t i = 0;
    // Takes as many digits as it can up to the limit and moves the cursor past them. With no digit
    // it leaves cursor and value alone. The limit of at most four digits keeps std::stoi within
    // range.
    auto readNumber = [&](int maxDigits, int& value) {
        std::size_t j = i;
        while (j < text.size() && j - i < static_cast<std::size_t>(maxDigits) &&
               std::isdigit(static_cast<unsigned char>(text[j])))
            ++j;
        if (j == i) return false;
        value = std::stoi(text.substr(i, j - i));
        i = j;
        return true;
    };
    for (const Token& t : tokens) {
        switch (t.letter) {
        case 0:
            // Blanks in the pattern match any run of blanks.
            for (char c : t.text) {
                if (c == ' ') {
                    if (i >= text.size() || text[i] != ' ') return std::nullopt;
                    while (i < text.size() && text[i] == ' ') ++i;
                } else {
                    if (i >= text.size() || text[i] != c) return std::nullopt;
                    ++i;
                }
            }
            break;
        case 'd':
            if (!readNumber(2, day)) return std::nullopt;
            break;
        case 'M':
            if (!readNumber(2, month)) return std::nullopt;
            break;
        case 'y': {
            const std::size_t start = i;
            if (!readNumber(t.count >= 3 ? 4 : 2, year)) return std::nullopt;
            // The digit count must be exact, so "54" is not taken for the year 54 under "yyyy".
            if (t.count >= 3 && i - start != 4) return std::nullopt;
            if (t.count < 3) {
                if (i - start != 2) return std::nullopt;
                year += 1900;
            }
            break;
        }
        case 'h':
        case 'H':
            if (!readNumber(2, hour)) return std::nullopt;
            sawHour = true;
            break;
        case 'm':
            if (!readNumber(2, minute)) return std::nullopt;
            break;
        case 's':
            if (!readNumber(2, second)) return std::nullopt;
            break;
        case 'A': {
            if (i + 2 > text.size()) return std::nullopt;
            const std::string m = {static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))),
                                   static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])))};
            if (m == "AM") marker = 0;
            else if (m == "PM") marker = 1;
            else return std::nullopt;
            i += 2;
            break;
        }
        }
    }
    // Text left over after the last token is a mismatch too, not something to ignore.
    if (i != text.size() || year < 0 || month < 0 || day < 0) return std::nullopt;
    if (marker >= 0) {
        if (!sawHour || hour < 1 || hour > 12) return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12 and 2 PM gives 14.
        hour = hour % 12 + (marker == 1 ? 12 : 0);
    }
    // Only upper bounds are needed, since readNumber takes no sign. Month and day ranges are left
    // to the valid() check below.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const OleDateTime d = OleDateTime::fromParts(year, month, day, hour, minute, second);
    if (!d.valid()) return std::nullopt;
    return d.value();
}

// Tries each name in turn as the start of the text. A mismatch further on moves to the next name
// instead of failing, so a name that begins another one does not hide it.
std::optional<double> parseMonthDayYear(const std::string& text,
                                        const std::vector<std::string>& monthAbbrevs) {
    for (std::size_t m = 0; m < monthAbbrevs.size() && m < 12; ++m) {
        const std::string& name = monthAbbrevs[m];
        // An empty name would match the start of any text, so it is skipped.
        if (name.empty() || text.compare(0, name.size(), name) != 0) continue;
        std::size_t i = name.size();
        if (i >= text.size() || text[i] != ' ') continue;
        ++i;
        std::size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // One or two digits, then exactly a comma and one blank. j never passes the end of the
        // text, so compare cannot throw.
        if (j == i || j - i > 2 || text.compare(j, 2, ", ") != 0) continue;
        const int day = std::stoi(text.substr(i, j - i));
        std::size_t k = j + 2;
        std::size_t e = k;
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
        // The year must end the text; the four-digit limit also keeps std::stoi from overflowing.
        if (e == k || e != text.size() || e - k > 4) continue;
        const int year = std::stoi(text.substr(k, e - k));
        const OleDateTime d = OleDateTime::fromParts(year, static_cast<int>(m) + 1, day);
        if (d.valid()) return d.value();
    }
    return std::nullopt;
}

}  // namespace torv
