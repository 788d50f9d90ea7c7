/*
 * Converts text between QString and Windows-1252 bytes.
 */
#include "app/ui/QtText.h"

#include <QList>

#include "platform/Text1252.h"

namespace torv::ui {

QString fromWin1252(const std::string& text) {
    return QString::fromStdString(cp1252ToUtf8(text));
}

std::string toWin1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // By code point, not UTF-16 unit, so an emoji, two units long, gives one '?' and not two.
    for (char32_t cp : text.toUcs4()) {
        auto byte = codePointTo1252(cp);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

}  // namespace torv::ui
