#pragma once

#include <QPalette>

class DesktopColorScheme;

// The app's palette for the desktop's scheme: the platform's own when it
// already is light or dark as wanted, otherwise a plain light or dark one.
namespace SchemePalette {

[[nodiscard]] QPalette palette(bool dark, const QPalette& platform);

// Sets the application palette now and whenever the scheme changes; the
// Qt Quick controls follow the application palette.
void follow(DesktopColorScheme& scheme);

} // namespace SchemePalette
