#pragma once

class QQuickWindow;

// Qt Quick Controls colour each kind of control (labels, tool bars, …) from
// the style's own palettes, which are made from the platform's. The app's
// palette, set when the desktop's scheme differs from the platform's (a dark
// desktop on a light platform), reaches them only through a window palette
// that names every colour. Follows the app's palette from now on.
namespace WindowPalette {

void follow(QQuickWindow& window);

} // namespace WindowPalette
