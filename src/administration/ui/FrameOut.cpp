#include "administration/ui/FrameOut.h"

#include <qguiapplication_platform.h>

#include <QGuiApplication>

#if defined(TORV_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace torv::ui {

void waitForFrameOut(QWidget*) {
#if defined(TORV_HAVE_XCB)
    static xcb_connection_t* const connection = []() -> xcb_connection_t* {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
        auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return native ? native->connection() : nullptr;
    }();
    if (!connection) return;
    // Any request with a reply: the server has handled everything before it.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

}  // namespace torv::ui
