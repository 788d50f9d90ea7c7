// Texts between the terminal's encoding and Windows-1252, the encoding of
// everything the data files hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torv::admin {

// Reads the terminal's codeset from the environment (LC_CTYPE); call once
// before the conversions.
void initTerminalEncoding();

// Nothing when the text holds a character Windows-1252 cannot hold.
std::optional<std::string> terminalTo1252(std::string_view text);
// Characters the terminal cannot show become '?'.
std::string cp1252ToTerminal(std::string_view text);

}  // namespace torv::admin
