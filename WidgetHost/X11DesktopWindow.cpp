#include "X11DesktopWindow.h"

#include "X11Connection.h"

#include <QVariant>
#include <QWindow>

#include <xcb/shape.h>

#include <algorithm>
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

bool hasState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr);
    if (!reply)
        return false;
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    const bool found = std::find(states, states + count, state) != states + count;
    free(reply);
    return found;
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

void refuseAttention(QWindow& window, const QByteArray& eventType, const void* message)
{
    xcb_connection_t* x = connection();
    if (!x || eventType != "xcb_generic_event_t")
        return;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    const xcb_atom_t attention = atom(x, "_NET_WM_STATE_DEMANDS_ATTENTION");
    const auto id = xcb_window_t(window.winId());
    if (notify->atom != atom(x, "_NET_WM_STATE") || !hasState(x, id, attention))
        return;
    // The window manager owns the state of a mapped window: ask it (EWMH).
    xcb_client_message_event_t remove{};
    remove.response_type = XCB_CLIENT_MESSAGE;
    remove.format = 32;
    remove.window = id;
    remove.type = atom(x, "_NET_WM_STATE");
    remove.data.data32[0] = 0; // _NET_WM_STATE_REMOVE
    remove.data.data32[1] = attention;
    remove.data.data32[3] = 1; // from an application
    xcb_send_event(x, 0, rootWindow(x), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&remove));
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
