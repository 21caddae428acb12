#include "X11DesktopWindow.h"

#include "X11Connection.h"

#include <QVariant>
#include <QWindow>

#include <xcb/shape.h>

#include <vector>

namespace X11DesktopWindow {

using namespace X11Connection;

namespace {

void setAtoms(xcb_connection_t* connection, xcb_window_t window, const char* property,
              const std::vector<xcb_atom_t>& values)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, property), XCB_ATOM_ATOM, 32,
                        uint32_t(values.size()), values.data());
}

// Qt's own list, without WM_TAKE_FOCUS: a window that asks for the focus
// and is refused it is marked as wanting attention (KWin does).
void offerNoFocus(xcb_connection_t* connection, xcb_window_t window)
{
    const std::vector<xcb_atom_t> protocols{atom(connection, "WM_DELETE_WINDOW"), atom(connection, "_NET_WM_PING")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32,
                        uint32_t(protocols.size()), protocols.data());
}

} // namespace

bool isX11()
{
    return connection() != nullptr;
}

void prepare(QWindow& window)
{
    window.setFlag(Qt::WindowDoesNotAcceptFocus);
    // Qt then sets _NET_WM_USER_TIME to 0 as it maps the window: the window
    // manager does not give it the focus.
    window.setProperty("_q_showWithoutActivating", true);
    xcb_connection_t* x = connection();
    if (!x)
        return;
    const auto id = xcb_window_t(window.winId());
    // On an unmapped window the window manager reads these as it maps it;
    // Qt keeps the states it finds and adds its own (below, from the flags).
    setAtoms(x, id, "_NET_WM_STATE",
             {atom(x, "_NET_WM_STATE_BELOW"), atom(x, "_NET_WM_STATE_STICKY"), atom(x, "_NET_WM_STATE_SKIP_TASKBAR"),
              atom(x, "_NET_WM_STATE_SKIP_PAGER")});
    // A utility window, as Qt::Tool would make it, but not transient for
    // Qt's leader window: window managers put a transient window on its
    // leader's workspace only (KWin does).
    setAtoms(x, id, "_NET_WM_WINDOW_TYPE",
             {atom(x, "_NET_WM_WINDOW_TYPE_UTILITY"), atom(x, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"),
              atom(x, "_NET_WM_WINDOW_TYPE_NORMAL")});
    offerNoFocus(x, id);
    const uint32_t everyWorkspace = 0xFFFFFFFF;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, atom(x, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &everyWorkspace);
    xcb_flush(x);
}

void setShape(QWindow& window, const QRegion& devicePixels)
{
    xcb_connection_t* x = connection();
    if (!x)
        return;
    const auto id = xcb_window_t(window.winId());
    if (devicePixels.isEmpty()) {
        xcb_shape_mask(x, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
    } else {
        std::vector<xcb_rectangle_t> rectangles;
        rectangles.reserve(size_t(devicePixels.rectCount()));
        for (const QRect& rect : devicePixels)
            rectangles.push_back(
                {int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())});
        // QRegion keeps its rectangles in bands from top to bottom.
        xcb_shape_rectangles(x, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                             uint32_t(rectangles.size()), rectangles.data());
    }
    xcb_flush(x);
}

} // namespace X11DesktopWindow
