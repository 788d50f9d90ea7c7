// Windows-1252 texts of the core <-> QString of the widgets.
#pragma once

#include <QString>
#include <string>

namespace torv::ui {

QString fromWin1252(const std::string& text);
// Characters without a Windows-1252 form become '?'.
std::string toWin1252(const QString& text);

}  // namespace torv::ui
