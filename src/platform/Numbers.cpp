/*
 * Formats and reads numbers by the rules of the "C" locale, whatever locale the process has set.
 * Formatting switches the calling thread's locale for one call, while reading passes the locale
 * along or uses functions that ignore it. The parsers take the whole text or nothing, and a
 * rounding integer scaler completes the set.
 */
#include "platform/Numbers.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace torv {
namespace {

// The process locale may carry a decimal comma once the toolkit set it from the
// environment; number texts are swapped to "C" for the length of each call only.
locale_t cLocale() {
    // Built once on first use and kept for the life of the process, so every caller shares one
    // object.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches the locale in the constructor and puts the former one back in the destructor, so early
// returns restore it too. uselocale affects only the calling thread. A copy would restore a second
// time, hence none is allowed.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatC(const char* format, ...) {
    CLocaleScope scope;
    char small[128];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up `args`; a second pass for long results needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string result;
    if (n < 0) {
        va_end(copy);
        return result;
    }
    // n leaves out the terminator, so 127 characters still fit here and 128 take the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) {
        result.assign(small, static_cast<std::size_t>(n));
    } else {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        result.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(copy);
    return result;
}

// %g keeps six significant digits: 1234567 becomes "1.23457e+06".
std::string formatG(double value) { return formatC("%lg", value); }

// The form is checked by hand first, because strtod itself would accept leading blanks, "nan" and
// hexadecimal.
std::optional<double> parseDecimal(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < n && isDigit(text[i])) { ++i; ++intDigits; }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) { ++i; ++fracDigits; }
    }
    // One side of the point is enough: ".5" and "5." pass, "." does not.
    if (intDigits == 0 && fracDigits == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && isDigit(text[i])) { ++i; ++expDigits; }
        if (expDigits == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;

    const std::string copy(text);  // strtod needs a terminated string
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    // The finite test refuses overflow such as "1e999", which strtod turns into infinity.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus but no plus, so the plus is stepped over here.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return std::nullopt;  // "+-5"
    }
    if (first == last) return std::nullopt;
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const long long n = p < 0 ? -p : p;
    const long long d = c < 0 ? -static_cast<long long>(c) : c;
    // Adding half the divisor to the magnitude rounds halves away from zero: 7 * 1 / 2 gives (7 +
    // 1) / 2 = 4, and -7 gives -4.
    const long long q = (n + d / 2) / d;
    // The negative side reaches one further, so -2147483648 is still a valid result.
    if (q > 2147483647LL + (negative ? 1 : 0)) return -1;
    return static_cast<int>(negative ? -q : q);
}

}  // namespace torv
