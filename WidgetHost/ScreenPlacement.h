#pragma once

#include "PlacedWidget.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// A screen of the desktop as placement sees it: its name, where it is and
// the part that panels leave free.
struct DesktopScreen {
    QString name;
    QRect geometry;
    QRect available;
};

// Where widgets go on the desktop's screens: on the grid of their own
// screen (WidgetGrid), never over another widget; positions are kept on
// the screen, from its top-left corner. The first screen is the primary.
// Widgets of files without screens keep desktop positions until moved.
namespace ScreenPlacement {

// The window's top-left corner on the desktop.
[[nodiscard]] QPoint desktopPosition(const PlacedWidget& widget, const QList<DesktopScreen>& screens);

// The widget on a screen that is there: kept where it is on its own
// screen, or moved to the first free place of the primary one when its
// screen is gone (a widget without a screen: when no screen holds its
// position).
[[nodiscard]] PlacedWidget settled(PlacedWidget widget, const QList<DesktopScreen>& screens,
                                   const QList<PlacedWidget>& others);

// A new widget in the first free place of the primary screen (its top
// right place when the screen is full).
[[nodiscard]] PlacedWidget placedNew(PlacedWidget widget, const QList<DesktopScreen>& screens,
                                     const QList<PlacedWidget>& others);

// The widget dragged to `desktopTopLeft`: in the free place nearest to it
// on the screen under the widget's centre; nothing when that screen has no
// free place.
[[nodiscard]] std::optional<PlacedWidget> dropped(PlacedWidget widget, QPoint desktopTopLeft,
                                                  const QList<DesktopScreen>& screens,
                                                  const QList<PlacedWidget>& others);

} // namespace ScreenPlacement
