#include "admin/TerminalText.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "platform/Text1252.h"

namespace torv::admin {

namespace {

enum class Codeset { Utf8, Cp1252, Other };

Codeset gCodeset = Codeset::Utf8;
std::string gCodesetName;

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Converts with iconv; nothing when a character has no form in `to`.
std::optional<std::string> convert(std::string_view text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(text);
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

void initTerminalEncoding() {
    std::setlocale(LC_CTYPE, "");
    const char* name = nl_langinfo(CODESET);
    gCodesetName = name != nullptr ? name : "";
    const std::string codeset = upper(gCodesetName);
    // The plain C locale reports ASCII, yet what arrives is nearly always
    // UTF-8 from a modern terminal or script; ASCII is a subset, so read UTF-8.
    if (codeset.empty() || codeset == "UTF-8" || codeset == "UTF8" || codeset == "ANSI_X3.4-1968" ||
        codeset == "ASCII" || codeset == "US-ASCII")
        gCodeset = Codeset::Utf8;
    else if (codeset == "CP1252" || codeset == "WINDOWS-1252")
        gCodeset = Codeset::Cp1252;
    else if (convert("", "UTF-8", gCodesetName.c_str()))
        gCodeset = Codeset::Other;  // ISO-8859-1 and the like, through iconv
    else
        gCodeset = Codeset::Utf8;
}

std::optional<std::string> terminalTo1252(std::string_view text) {
    switch (gCodeset) {
    case Codeset::Cp1252:
        // The five undefined bytes hold nothing Windows-1252 can name.
        for (unsigned char c : text)
            if (cp1252ToCodePoint(c) == 0xFFFD) return std::nullopt;
        return std::string(text);
    case Codeset::Other: {
        const auto utf8 = convert(text, "UTF-8", gCodesetName.c_str());
        if (!utf8) return std::nullopt;
        return utf8To1252(*utf8);
    }
    case Codeset::Utf8:
        break;
    }
    return utf8To1252(text);
}

std::string cp1252ToTerminal(std::string_view text) {
    switch (gCodeset) {
    case Codeset::Cp1252:
        return std::string(text);
    case Codeset::Other: {
        std::string out;
        for (unsigned char c : text) {
            const auto shown = convert(cp1252ToUtf8(std::string(1, static_cast<char>(c))), gCodesetName.c_str(), "UTF-8");
            out += shown ? *shown : std::string("?");
        }
        return out;
    }
    case Codeset::Utf8:
        break;
    }
    return cp1252ToUtf8(text);
}

}  // namespace torv::admin
