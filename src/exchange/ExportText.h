// The texts of an export file: headers, quoting, the guard of text fields
// against formula interpretation, and the comma-separated and fixed-width
// line forms. Texts are Windows-1252; every line ends in CR LF.
#pragma once

#include <string>
#include <vector>

namespace torv {

inline constexpr char kLineEnd[] = "\r\n";

// The header of exports and backups (16 fields) and the one with the two QWL
// columns that imports also accept (18 fields), without their line ends.
const std::string& csvHeader();
const std::string& csvQwlHeader();
const std::string& fixedHeader();
inline constexpr int kHeaderFields = 16;
inline constexpr int kQwlHeaderFields = 18;
inline constexpr int kTestFieldsInHeader = 8;  // date/time, type, five scores, effort

// One leading apostrophe before a text starting with "=", "+", "-", "@" or an
// apostrophe, so a spreadsheet shows it as text; and its removal on import.
std::string guardText(const std::string& text);
std::string unguardText(const std::string& text);

// "%.1f" in the C locale.
std::string oneDecimal(double value);
void appendOneDecimal(std::string& out, double value);
// A mean response time: "%.1f" from 0.1 on, else "Not recorded" ("NR" fixed-width).
std::string timeText(double seconds, bool csv);
// The effort answer: "Yes" for 1, "No" for another non-zero value, "" for 0.
std::string effortText(int answer);

// One line without its end. `patient`: the eight patient texts (guarded);
// `test`: date/time, version name (guarded), then scores, answers and times.
std::string csvLine(const std::vector<std::string>& patient, const std::vector<std::string>& test);
// The quoted, comma-separated form of `fields` appended to `out` (a comma
// before each field when `leadingComma`).
void appendCsvFields(std::string& out, const std::vector<std::string>& fields, bool leadingComma);
std::string fixedLine(const std::vector<std::string>& patient, const std::vector<std::string>& test);

// Fields of a comma-separated line: quoted fields with doubled quotes inside
// (the old form, without doubled quotes, reads the same) or bare fields.
// False when a quoted field is not closed or text follows its closing quote.
bool splitCsvLine(const std::string& line, std::vector<std::string>& fields);

}  // namespace torv
