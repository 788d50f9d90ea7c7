// Letter case of Windows-1252 texts, as the answer boxes of the test screens
// and the case-insensitive comparisons of scoring see it: ASCII letters and
// the accented letters of the code page (à..þ without ÷, š, œ, ž, ÿ).
#pragma once

#include <string>
#include <string_view>

namespace torv {

unsigned char upperCase1252(unsigned char c);
std::string upperCase1252(std::string_view text);
bool equalsIgnoreCase1252(std::string_view a, std::string_view b);

}  // namespace torv
