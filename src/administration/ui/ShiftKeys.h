// Which Shift key a key event came from. Both arrive as Qt::Key_Shift; only
// the native codes tell them apart.
#pragma once

#include <cstdint>
#include <optional>

#include "administration/TrialModel.h"

class QKeyEvent;

namespace torv::ui {

// Left or right for a Shift key-down; nothing for any other key and for a
// Shift whose native code is neither the known left nor the known right one.
std::optional<Side> shiftSide(const QKeyEvent& event);
// The same from the native codes alone (X11 keysyms 0xffe1 / 0xffe2 in
// `virtualKey`, Windows scan codes 0x2A / 0x36 in `scanCode`).
std::optional<Side> shiftSideFromNative(std::uint32_t scanCode, std::uint32_t virtualKey);

}  // namespace torv::ui
