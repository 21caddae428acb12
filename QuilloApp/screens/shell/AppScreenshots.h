#pragma once

class QQuickWindow;

// With QUILLO_APP_SCREENSHOTS=<directory>, a while after the window's first
// frame (so that the desktop's widgets have drawn too) the app writes
// <directory>/home.png (its window) and <directory>/desktop.png (the whole
// screen, widgets included): what the main job shows when nobody watches.
namespace AppScreenshots {

void scheduleIfAsked(QQuickWindow& window);

} // namespace AppScreenshots
