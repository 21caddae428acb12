#pragma once

#include <QIcon>
#include <QString>

class Bundle;

// What ties a program's windows to its desktop entry: the desktop-file ID
// (the Wayland app id, and what docks match a window with) and the window
// icon, the theme's app icon where the data directories have it, else the
// bundle's own copy.
namespace DesktopIdentity {

inline constexpr const char* iconName = "com.tovren.quillo";

// The bundle's AppIcon.png, or empty.
[[nodiscard]] QString bundleIconFile(const Bundle& bundle);
// The theme's icon, else the bundle's; null without either.
[[nodiscard]] QIcon appIcon(const Bundle& bundle);

// For the whole application, the entry `desktopFileName` ("….desktop") and
// its icon; after the QGuiApplication is made, before its first window.
void adopt(const QString& desktopFileName, const Bundle& bundle);

} // namespace DesktopIdentity
