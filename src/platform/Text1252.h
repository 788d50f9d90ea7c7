// Windows-1252, the single-byte encoding of every text in the data files, and
// the fixed 100-byte text fields of the records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torv {

// UTF-8 -> Windows-1252; nothing when a character has no Windows-1252 form
// (or the input is not valid UTF-8).
std::optional<std::string> utf8To1252(std::string_view utf8);
// Windows-1252 -> UTF-8. The five undefined bytes map to U+FFFD.
std::string cp1252ToUtf8(std::string_view text);
// Unicode code point of a Windows-1252 byte (0xFFFD for the undefined ones).
char32_t cp1252ToCodePoint(unsigned char byte);
// Windows-1252 byte of a code point, or nothing.
std::optional<unsigned char> codePointTo1252(char32_t cp);

constexpr std::size_t kTextFieldSize = 100;
// Reads a NUL-padded field; a full field without NUL reads as all its bytes.
std::string readTextField(const unsigned char* field, std::size_t size = kTextFieldSize);
// Writes `text` cut to `size` bytes and pads with NUL.
void writeTextField(unsigned char* field, std::string_view text, std::size_t size = kTextFieldSize);

}  // namespace torv
