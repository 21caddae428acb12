#pragma once

#include <xcb/xcb.h>

// Qt's own connection to the X server, for the few requests Qt has no API
// for. Off X11 (offscreen, Wayland) there is none.
namespace X11Connection {

[[nodiscard]] xcb_connection_t* connection();
[[nodiscard]] xcb_atom_t atom(xcb_connection_t* connection, const char* name);
// The root window of DISPLAY's screen (":0.1" is screen 1).
[[nodiscard]] int screenNumber();
[[nodiscard]] xcb_window_t rootWindow(xcb_connection_t* connection);

} // namespace X11Connection
