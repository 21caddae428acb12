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
// A widget whose screen is gone stands in for it on another (a stand-in
// place, kept per screen) and goes back when its screen returns.
// Widgets of files without screens keep desktop positions until moved.
namespace ScreenPlacement {

// The window's top-left corner on the desktop.
[[nodiscard]] QPoint desktopPosition(const PlacedWidget& widget, const QList<DesktopScreen>& screens);

// The widget on a screen that is there: on its own screen when it is
// there, else on its stand-in place of a screen that is (primary first)
// while that is free, else on a new stand-in place, the first free one of
// every screen (primary first; the primary's top right place when none is
// free). A widget without a screen keeps its desktop position while a
// screen holds it and otherwise moves for good.
[[nodiscard]] PlacedWidget settled(PlacedWidget widget, const QList<DesktopScreen>& screens,
                                   const QList<PlacedWidget>& others);

// The widgets with none over an earlier one: such a widget moves to the
// first free place of every screen, or stays where it is when none fits.
[[nodiscard]] QList<PlacedWidget> apart(QList<PlacedWidget> widgets, const QList<DesktopScreen>& screens);

// A new widget in the first free place of every screen, the primary's
// first; nothing when no screen has room for it.
[[nodiscard]] std::optional<PlacedWidget> placedNew(PlacedWidget widget, const QList<DesktopScreen>& screens,
                                                    const QList<PlacedWidget>& others);

// The widget dragged to `desktopTopLeft`: in the free place nearest to it
// on the screen under the widget's centre, which becomes its own; nothing
// when that screen has no free place.
[[nodiscard]] std::optional<PlacedWidget> dropped(PlacedWidget widget, QPoint desktopTopLeft,
                                                  const QList<DesktopScreen>& screens,
                                                  const QList<PlacedWidget>& others);

} // namespace ScreenPlacement
