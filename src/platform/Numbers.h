// Number texts of files, exports and reports never follow the user's locale:
// these wrap snprintf/strtod under the "C" numeric conventions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torv {

// printf-style formatting of one or more values under the "C" locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "%lg" of a value.
std::string formatG(double value);

// Reads the whole text as one finite decimal number ("%lf" style but strict):
// optional sign, digits with an optional point, optional exponent. Leading and
// trailing blanks are not accepted here (callers trim); "nan", "inf" and
// hexadecimal forms are refused.
std::optional<double> parseDecimal(std::string_view text);

// Whole decimal integer with optional sign; nothing on anything else or overflow.
std::optional<long long> parseInteger(std::string_view text);

// a * b / c without intermediate overflow, rounded to the nearest integer with
// halves away from zero; -1 when c is 0 or the result lies outside int.
int mulDiv(int a, int b, int c);

}  // namespace torv
