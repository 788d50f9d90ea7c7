/*
 * Tells the two Shift keys apart by native code. shiftSide() filters the event, then
 * shiftSideFromNative() maps the scan code on Windows and the virtual key elsewhere.
 */
#include "administration/ui/ShiftKeys.h"

#include <QKeyEvent>

namespace torv::ui {

std::optional<Side> shiftSideFromNative(std::uint32_t scanCode, std::uint32_t virtualKey) {
#ifdef _WIN32
    (void)virtualKey;
    // Extended-key bits above the scan code itself do not matter.
    switch (scanCode & 0xff) {
    // The mask makes 0x12A match here as 0x2A.
    case 0x2A: return Side::Left;
    case 0x36: return Side::Right;
    default: return std::nullopt;
    }
#else
    (void)scanCode;
    switch (virtualKey) {
    case 0xffe1: return Side::Left;   // XK_Shift_L
    case 0xffe2: return Side::Right;  // XK_Shift_R
    default: return std::nullopt;
    }
#endif
}

std::optional<Side> shiftSide(const QKeyEvent& event) {
    // Releases give nothing; auto-repeated presses still pass.
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Shift) return std::nullopt;
    return shiftSideFromNative(event.nativeScanCode(), event.nativeVirtualKey());
}

}  // namespace torv::ui
