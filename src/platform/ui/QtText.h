// Windows-1252 texts of the core <-> QString of the widgets.
#pragma once

#include <QString>
#include <string>

namespace torv::ui {

QString fromWin1252(const std::string& text);
// Writes the UTF-16 units of `text` from `out` on (one per byte) and returns
// the end: for texts built of several pieces without a copy each.
QChar* appendWin1252(QChar* out, const std::string& text);
// Characters without a Windows-1252 form become '?'.
std::string toWin1252(const QString& text);

}  // namespace torv::ui
