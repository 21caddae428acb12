#pragma once

#include <QRegion>

class QWindow;

// What makes a window a desktop widget on an X11 desktop (EWMH), and its
// shape where no compositor blends its transparent pixels. On other
// platforms (offscreen, Wayland) every function does nothing.
namespace X11DesktopWindow {

[[nodiscard]] bool isX11();

// Before the window is first shown: below other windows, on every
// workspace, in no task bar, pager or window switcher, and never focused.
void prepare(QWindow& window);

// Takes back a mark of wanting attention that the window manager put on the
// window (`message` is one of its native events): KWin marks every window
// it maps without focusing it, and a widget never wants the focus.
void refuseAttention(QWindow& window, const QByteArray& eventType, const void* message);

// Cuts the window to `devicePixels` (in the window's device pixels), or
// makes it whole again with an empty region.
void setShape(QWindow& window, const QRegion& devicePixels);

} // namespace X11DesktopWindow
