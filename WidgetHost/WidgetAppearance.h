#pragma once

#include "Content.h"
#include "PlacedWidget.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QSizeF>

#include <optional>

class ContentLayout;
class QPainter;

// How the host draws a widget around its content: the system's rounded
// background and the environment the content is laid out in.
namespace WidgetAppearance {

inline constexpr double cornerRadius = 22;

// Whether the widget sits on the system's background or on the bare desktop:
// on the bare desktop exactly when its kind's description says transparent
// (on the main thread, like the windows that ask).
[[nodiscard]] bool drawsBackground(const PlacedWidget& widget);
void setTransparentKinds(const QSet<QString>& kinds);

[[nodiscard]] QColor backgroundColor(Content::ColorScheme scheme);

// The scheme that reads on `wallpaper` (the desktop under a widget without
// background): dark, with light names, on a dark wallpaper, light on a
// light one, whatever the desktop's; `desktop` where it is not known (null).
[[nodiscard]] Content::ColorScheme schemeOn(const QImage& wallpaper, Content::ColorScheme desktop);

[[nodiscard]] Content::Environment environment(WidgetKit::WidgetFamily family, double displayScale,
                                               Content::ColorScheme scheme);

// Paints the background in points, filling `size`.
void paintBackground(QPainter& painter, QSizeF size, Content::ColorScheme scheme);
// Paints the laid-out content in points, on the background when asked,
// else with the text shadow when asked.
void paint(QPainter& painter, const ContentLayout& layout, Content::ColorScheme scheme, bool withBackground,
           bool textShadow = false);
// The same on a transparent picture of the layout's size × the scale.
[[nodiscard]] QImage picture(const ContentLayout& layout, double displayScale, Content::ColorScheme scheme,
                             bool withBackground, bool textShadow = false);

// Where `after` is drawn differently from `before` in one look, in whole
// points with room for the glyphs' ink and shadows: empty when nowhere,
// nothing when their trees differ (all of it, then).
[[nodiscard]] std::optional<QRect> changedArea(const ContentLayout& before, const ContentLayout& after);

// The pixels of `picture` in `pixels` (device pixels), painting only what
// covers them.
[[nodiscard]] QImage picturePart(const ContentLayout& layout, double displayScale, Content::ColorScheme scheme,
                                 bool withBackground, bool textShadow, const QRect& pixels);

// The content in the family's size at the scale, on a transparent picture,
// with the background under it when asked.
[[nodiscard]] QImage render(const Content::Node& content, WidgetKit::WidgetFamily family, double displayScale,
                            Content::ColorScheme scheme, bool withBackground);

} // namespace WidgetAppearance
