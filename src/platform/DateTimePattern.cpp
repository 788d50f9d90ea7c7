/*
 * Turns date patterns made of letters such as d, M, y, h and m into text and back into OLE date
 * numbers. tokenize splits a pattern into fields and literals, and completion, formatting and
 * parsing all work on that list. completeDateTimePattern reshapes a short pattern and writes it
 * out again through serialize. The Locale methods at the end tie this together: they complete the
 * locale's short pattern, add its month and AM/PM texts, and pass both to the formatter or the
 * parser, so both directions follow one layout.
 */
#include "platform/DateTimePattern.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/OleDate.h"
#include "platform/Ports.h"

namespace torv {
namespace {

// A run of one letter is one token with its length: "dd.MM" becomes d with count 2, the literal
// ".", and M with count 2.
struct Token {
    char letter = 0;  // 0 for a literal, 'A'/'a' for AM/PM
    int count = 0;
    std::string text;  // literal text
};

bool isField(char c) { return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't'; }

// Handles any input without failing: letters that are no field stay literal, and a quote left open
// runs to the end of the pattern.
std::vector<Token> tokenize(const std::string& pattern) {
    std::vector<Token> tokens;
    auto literal = [&](const std::string& text) {
        if (text.empty()) return;
        // Neighbouring literals are merged, so a separator is one token even when it has several
        // characters. The completion relies on this when it drops or copies a separator.
        if (!tokens.empty() && tokens.back().letter == 0) tokens.back().text += text;
        else tokens.push_back({0, 0, text});
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '\'') {  // '' is one quote
                literal("'");
                i = j + 1;
                continue;
            }
            for (; j < pattern.size(); ++j) {
                if (pattern[j] == '\'') {
                    // A doubled quote inside quoted text stands for one: 'o''clock' yields
                    // o'clock.
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        text += '\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                text += pattern[j];
            }
            literal(text);
            i = j + 1;
        } else if (c == 'A' || c == 'a') {
            tokens.push_back({c, 1, {}});
            // "AP" and a lone "A" give the same token; the case of the first letter picks the case
            // of the output.
            i += i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p') ? 2 : 1;
        } else if (isField(c)) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            tokens.push_back({c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            literal(std::string(1, c));
            ++i;
        }
    }
    return tokens;
}

std::string serialize(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (t.letter == 'A' || t.letter == 'a') {
            out += t.letter == 'A' ? "AP" : "ap";
        } else if (t.letter) {
            out.append(static_cast<std::size_t>(t.count), t.letter);
        } else {
            bool plain = true;
            // A literal with letters must be quoted, or tokenize would take them for fields: the
            // "d" in "de" would become a day.
            for (char c : t.text) plain = plain && !std::isalpha(static_cast<unsigned char>(c)) && c != '\'';
            if (plain) {
                out += t.text;
            } else {
                out += '\'';
                for (char c : t.text) out += c == '\'' ? std::string("''") : std::string(1, c);
                out += '\'';
            }
        }
    }
    return out;
}

bool hasAmPm(const std::vector<Token>& tokens) {
    for (const Token& t : tokens)
        if (t.letter == 'A' || t.letter == 'a') return true;
    return false;
}

// True for an empty text as well.
bool blank(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != ',') return false;
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Drops time zone and weekday, widens every year to four digits and adds seconds after the
// minutes. "ddd, dd.MM.yy" becomes "dd.MM.yyyy", and "h.mm AP" becomes "h.mm.ss AP". A pattern
// without minutes gets no seconds.
std::string completeDateTimePattern(const std::string& shortPattern) {
    std::vector<Token> in = tokenize(shortPattern), out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        Token t = in[i];
        // One or two d are the day of the month; three or more are the weekday name.
        if (t.letter == 't' || (t.letter == 'd' && t.count >= 3)) {
            // Dropped with the blank or comma that joined it to the rest.
            if (i + 1 < in.size() && in[i + 1].letter == 0 && blank(in[i + 1].text)) ++i;
            else if (!out.empty() && out.back().letter == 0 && blank(out.back().text)) out.pop_back();
            continue;
        }
        if (t.letter == 'y') t.count = 4;
        out.push_back(t);
    }
    bool seconds = false;
    for (const Token& t : out) seconds = seconds || t.letter == 's';
    if (!seconds) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i].letter != 'm') continue;
            // The same separator as between hours and minutes.
            std::string separator = ":";
            if (i >= 2 && out[i - 1].letter == 0 && (out[i - 2].letter == 'h' || out[i - 2].letter == 'H'))
                separator = out[i - 1].text;
            // Goes straight after the minutes, so an AM/PM mark stays behind the seconds. The loop
            // must end here, as the insertion shifts the tokens.
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, {Token{0, 0, separator}, Token{'s', 2, {}}});
            break;
        }
    }
    return serialize(out);
}

// Gives an empty text when the date has no valid parts.
std::string formatDateTimePattern(const std::string& pattern, double oleDate, const DateTimeNames& names) {
    const OleDateTime date(oleDate);
    const auto p = date.parts();
    if (!p) return {};
    // An export formats every line with one pattern: its tokens are kept.
    thread_local std::string lastPattern;
    thread_local std::vector<Token> tokens;
    thread_local bool twelve = false;
    // The cache holds one pattern per thread, so a caller that alternates between two patterns
    // splits them anew on each call. Tokens, twelve and lastPattern must change together.
    if (tokens.empty() || pattern != lastPattern) {
        tokens = tokenize(pattern);
        twelve = hasAmPm(tokens);
        lastPattern = pattern;
    }
    std::string out;
    auto number = [&](int value, int digits) {
        // "%0*d" of a non-negative value below 10000.
        char text[8];
        // Digits are collected from the lowest up, padded with zeros and then read backwards: 7
        // with two digits gives "07". The limit of 7 keeps the index inside the buffer.
        int n = 0;
        do {
            text[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && n < 7);
        while (n < digits && n < 7) text[n++] = '0';
        while (n > 0) out += text[--n];
    };
    for (const Token& t : tokens) {
        const int two = t.count >= 2 ? 2 : 1;
        switch (t.letter) {
        case 0: out += t.text; break;
        case 'd': number(p->day, two); break;
        case 'M':
            // Three or more M give the abbreviation; without a name function the month is written
            // as a number.
            if (t.count >= 3 && names.monthAbbrev) out += names.monthAbbrev(p->month);
            else number(p->month, two);
            break;
        case 'y':
            if (t.count == 2) number(p->year % 100, 2);
            else number(p->year, 4);
            break;
        case 'h':
            // With an AM/PM mark hours 0 and 12 both show as 12, and 13 shows as 1. Without a
            // mark, h counts to 23 like H.
            number(twelve ? (p->hour % 12 == 0 ? 12 : p->hour % 12) : p->hour, two);
            break;
        case 'H': number(p->hour, two); break;
        case 'm': number(p->minute, two); break;
        case 's': number(p->second, two); break;
        case 'A': out += p->hour < 12 ? names.am : names.pm; break;
        case 'a': out += lower(p->hour < 12 ? names.am : names.pm); break;
        default: break;
        }
    }
    return out;
}

// Walks the pattern and the text side by side, with `at` as the next unread character. The first
// mismatch ends it with nothing, and so does text left over at the end.
std::optional<double> parseDateTimePattern(const std::string& pattern, const std::string& text,
                                           const DateTimeNames& names) {
    const std::vector<Token> tokens = tokenize(pattern);
    const bool twelve = hasAmPm(tokens);
    std::size_t at = 0, end = text.size();
    while (at < end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    while (end > at && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // -1 marks a part not yet read. The time parts start at 0, so a pattern with a date alone
    // yields midnight.
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0, half = -1;
    // Takes as many digits as it may, but needs at least one. Under "ddMMyyyy", "05032024" splits
    // into 5, 3 and 2024, while "5.3.2024" still fits "dd.MM.yyyy".
    auto digits = [&](int most, int& value) {
        std::size_t n = 0;
        value = 0;
        while (at < end && n < static_cast<std::size_t>(most) && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++n;
        }
        return n > 0;
    };
    auto word = [&](const std::string& w) {
        // An empty word never matches; otherwise it would succeed without using any text. The
        // length check comes before substr so that the trimmed end is respected.
        if (w.empty() || end - at < w.size() || lower(text.substr(at, w.size())) != lower(w)) return false;
        at += w.size();
        return true;
    };
    for (const Token& t : tokens) {
        switch (t.letter) {
        case 0:
            for (char c : t.text) {
                if (c == ' ') {  // one blank stands for any run of blanks
                    // A blank in the pattern is also satisfied by the end of the text, unlike
                    // other literal characters.
                    if (at < end && !std::isspace(static_cast<unsigned char>(text[at]))) return std::nullopt;
                    while (at < end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
                } else if (at < end && text[at] == c) {
                    ++at;
                } else {
                    return std::nullopt;
                }
            }
            break;
        case 'd':
            if (!digits(2, day)) return std::nullopt;
            break;
        case 'M':
            if (t.count >= 3) {
                month = -1;
                // The loop ends at the first month whose abbreviation fits. With no name function
                // it does not run, and the parse fails below.
                for (int m = 1; m <= 12 && month < 0 && names.monthAbbrev; ++m)
                    if (word(names.monthAbbrev(m))) month = m;
                if (month < 0) return std::nullopt;
            } else if (!digits(2, month)) {
                return std::nullopt;
            }
            break;
        case 'y':
            if (t.count == 2) {
                if (!digits(2, year)) return std::nullopt;
                // Two-digit years turn over at 30: 29 becomes 2029 and 30 becomes 1930.
                year += year < 30 ? 2000 : 1900;
            } else if (!digits(4, year)) {
                return std::nullopt;
            }
            break;
        case 'h':
        case 'H':
            if (!digits(2, hour)) return std::nullopt;
            break;
        case 'm':
            if (!digits(2, minute)) return std::nullopt;
            break;
        case 's':
            if (!digits(2, second)) return std::nullopt;
            break;
        case 'A':
        case 'a':
            if (word(names.am)) half = 0;
            else if (word(names.pm)) half = 1;
            else return std::nullopt;
            break;
        default: break;
        }
    }
    // Day, month and year are all required, so a pattern with a time alone cannot be parsed.
    if (at != end || year < 0 || month < 0 || day < 0) return std::nullopt;
    if (twelve && half >= 0) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. The range check before it refuses
        // input such as 14 PM.
        hour = hour % 12 + (half == 1 ? 12 : 0);
    }
    // Lower bounds need no test, because digits reads no sign. Whether the month and day exist is
    // left to fromParts and valid.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const OleDateTime date = OleDateTime::fromParts(year, month, day, hour, minute, second);
    if (!date.valid()) return std::nullopt;
    return date.value();
}

}  // namespace torv

// The Locale port's texts, here so that every port shares them.
namespace torv {
namespace {

// The month function holds a reference to the locale, so the result must not outlive it. The
// callers below pass it on as a temporary that ends with the call.
DateTimeNames namesOf(Locale& locale) {
    DateTimeNames names;
    names.monthAbbrev = [&locale](int month) { return locale.monthAbbrev(month); };
    names.am = locale.amText();
    names.pm = locale.pmText();
    return names;
}

}  // namespace

// Completed anew on each call, so a changed locale pattern takes effect at once; the formatter's
// cache notices by comparing the pattern text.
std::string Locale::datePattern() { return completeDateTimePattern(shortDatePattern()); }
std::string Locale::dateTimePattern() { return completeDateTimePattern(shortDateTimePattern()); }

std::string Locale::formatDate(double oleDate) { return formatDateTimePattern(datePattern(), oleDate, namesOf(*this)); }

std::string Locale::formatDateTime(double oleDate) {
    return formatDateTimePattern(dateTimePattern(), oleDate, namesOf(*this));
}

// Reads by the same completed pattern that formatDate writes, so a four-digit year is looked for
// even where the locale's short pattern has two.
std::optional<double> Locale::parseDate(const std::string& text) {
    return parseDateTimePattern(datePattern(), text, namesOf(*this));
}

std::optional<double> Locale::parseDateTime(const std::string& text) {
    return parseDateTimePattern(dateTimePattern(), text, namesOf(*this));
}

}  // namespace torv
