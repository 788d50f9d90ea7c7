#include "platform/ui/QtText.h"

#include <QList>
#include <array>

#include "platform/Text1252.h"

namespace torv::ui {

QChar* appendWin1252(QChar* out, const std::string& text) {
    // Every Windows-1252 byte maps to one UTF-16 unit: a table beats the
    // round trip through UTF-8 on lists of many thousands of names.
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = static_cast<char16_t>(cp1252ToCodePoint(static_cast<unsigned char>(b)));
        return t;
    }();
    for (char c : text) *out++ = QChar(table[static_cast<unsigned char>(c)]);
    return out;
}

QString fromWin1252(const std::string& text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    appendWin1252(out.data(), text);
    return out;
}

std::string toWin1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t cp : text.toUcs4()) {
        auto byte = codePointTo1252(cp);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

}  // namespace torv::ui
