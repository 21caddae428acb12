/*
 * Converts between positions kept relative to a screen and positions on the desktop, and picks
 * places that other widgets leave free. Callers pass the current screens and widgets each time,
 * and get changed copies back; no state is kept here. Searches gather the other widgets' desktop
 * rectangles first and then ask WidgetGrid for a place on a screen's available area. The order of
 * the screens decides which one is tried first.
 */
#include "ScreenPlacement.h"

#include "WidgetGrid.h"

#include <algorithm>

namespace ScreenPlacement {

namespace {

const DesktopScreen* named(const QList<DesktopScreen>& screens, const QString& name)
{
    for (const DesktopScreen& screen : screens)
        if (screen.name == name)
            return &screen;
    return nullptr;
}

// Null when the point lies in a gap between screens or outside them all.
const DesktopScreen* containing(const QList<DesktopScreen>& screens, QPoint point)
{
    for (const DesktopScreen& screen : screens)
        if (screen.geometry.contains(point))
            return &screen;
    return nullptr;
}

QSize size(const PlacedWidget& widget)
{
    return WidgetKit::displaySize(widget.family).toSize();
}

QRect onDesktop(const PlacedWidget& widget, const QList<DesktopScreen>& screens)
{
    return QRect(desktopPosition(widget, screens), size(widget));
}

// Where the others are on the desktop; the grid works in desktop positions.
QList<QRect> occupied(const QList<PlacedWidget>& others, const QList<DesktopScreen>& screens, const QString& except)
{
    QList<QRect> rects;
    for (const PlacedWidget& other : others)
        if (other.id != except)
            rects.append(onDesktop(other, screens));
    return rects;
}

// Rectangles that merely touch do not intersect, so neighbours may stand edge to edge.
bool isFree(const QRect& place, const QList<QRect>& occupied)
{
    return std::none_of(occupied.begin(), occupied.end(), [&](const QRect& other) { return other.intersects(place); });
}

PlacedWidget on(PlacedWidget widget, const DesktopScreen& screen, QPoint desktopTopLeft)
{
    widget.screen = screen.name;
    widget.position = desktopTopLeft - screen.geometry.topLeft();
    widget.standIns.clear();
    return widget;
}

// `screen` points into the caller's list, so a Place must not outlive that list.
struct Place {
    const DesktopScreen* screen;
    QPoint desktopTopLeft;
};

std::optional<Place> firstFree(const PlacedWidget& widget, const QList<DesktopScreen>& screens,
                               const QList<PlacedWidget>& others)
{
    // The widget's own id is left out, so its present place counts as free.
    const QList<QRect> taken = occupied(others, screens, widget.id);
    for (const DesktopScreen& screen : screens)
        if (const auto place = WidgetGrid::firstFree(screen.available, size(widget), taken))
            return Place{&screen, *place};
    return std::nullopt;
}

// The stand-in place of a screen that is there, the primary's first.
const DesktopScreen* standInScreen(const PlacedWidget& widget, const QList<DesktopScreen>& screens)
{
    // Walks the screens, not the map: the map is sorted by name and would lose the primary's
    // precedence.
    for (const DesktopScreen& screen : screens)
        if (widget.standIns.contains(screen.name))
            return &screen;
    return nullptr;
}

} // namespace

QPoint desktopPosition(const PlacedWidget& widget, const QList<DesktopScreen>& screens)
{
    if (const DesktopScreen* screen = named(screens, widget.screen))
        return screen->geometry.topLeft() + widget.position;
    if (const DesktopScreen* standIn = standInScreen(widget, screens))
        return standIn->geometry.topLeft() + widget.standIns.value(standIn->name);
    // For a widget without a screen this is already a desktop position.
    return widget.position;
}

PlacedWidget settled(PlacedWidget widget, const QList<DesktopScreen>& screens, const QList<PlacedWidget>& others)
{
    // The empty list must be caught here, because the fallback below takes screens.first().
    if (screens.isEmpty() || named(screens, widget.screen) ||
        (widget.screen.isEmpty() && containing(screens, widget.position)))
        return widget;
    if (standInScreen(widget, screens) && isFree(onDesktop(widget, screens), occupied(others, screens, widget.id)))
        return widget;
    const auto free = firstFree(widget, screens, others);
    // The fallback ignores the other widgets and may overlap them; if the grid has no such cell,
    // the corner of the available area is used.
    const auto corner = WidgetGrid::cell(screens.first().available, size(widget), 0, 0);
    const Place place =
        free ? *free : Place{&screens.first(), corner ? corner->topLeft() : screens.first().available.topLeft()};
    if (widget.screen.isEmpty())
        return on(std::move(widget), *place.screen, place.desktopTopLeft);
    // Only this screen's stand-in is shown; the others' stay for later.
    widget.standIns.insert(place.screen->name, place.desktopTopLeft - place.screen->geometry.topLeft());
    for (const DesktopScreen& screen : screens)
        if (screen.name != place.screen->name)
            widget.standIns.remove(screen.name);
    return widget;
}

QList<PlacedWidget> apart(QList<PlacedWidget> widgets, const QList<DesktopScreen>& screens)
{
    // The first widget never moves; each later one is compared with those before it, at their
    // already corrected places.
    for (qsizetype i = 1; i < widgets.size(); ++i) {
        const QList<QRect> earlier = occupied(widgets.mid(0, i), screens, widgets[i].id);
        if (isFree(onDesktop(widgets[i], screens), earlier))
            continue;
        // The search avoids all the widgets, not just the earlier ones, so a move does not push
        // onto a later one.
        if (const auto place = firstFree(widgets[i], screens, widgets))
            widgets[i] = on(widgets[i], *place->screen, place->desktopTopLeft);
    }
    return widgets;
}

std::optional<PlacedWidget> placedNew(PlacedWidget widget, const QList<DesktopScreen>& screens,
                                      const QList<PlacedWidget>& others)
{
    const auto place = firstFree(widget, screens, others);
    if (!place)
        return std::nullopt;
    return on(std::move(widget), *place->screen, place->desktopTopLeft);
}

std::optional<PlacedWidget> dropped(PlacedWidget widget, QPoint desktopTopLeft, const QList<DesktopScreen>& screens,
                                    const QList<PlacedWidget>& others)
{
    // The centre decides, not the corner: a 170 by 170 widget dropped at (1850, 100) has its
    // centre at x 1934, so it goes to a screen that starts at 1920.
    const DesktopScreen* target = containing(screens, QRect(desktopTopLeft, size(widget)).center());
    if (!target)
        return std::nullopt;
    const auto place =
        WidgetGrid::nearestFree(target->available, size(widget), desktopTopLeft, occupied(others, screens, widget.id));
    if (!place)
        return std::nullopt;
    return on(std::move(widget), *target, *place);
}

} // namespace ScreenPlacement
