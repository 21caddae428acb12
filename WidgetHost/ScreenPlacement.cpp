/*
 * Decides which screen a widget belongs to and where on it the widget goes. Widgets store
 * positions relative to their screen, while the grid and the dragging work in desktop positions,
 * so positions are converted on the way in and out. The functions change only the copy they
 * return; storing it is up to the caller.
 */
#include "ScreenPlacement.h"

#include "WidgetGrid.h"

namespace ScreenPlacement {

namespace {

// The pointer refers into `screens` and is valid only while that list is unchanged.
const DesktopScreen* named(const QList<DesktopScreen>& screens, const QString& name)
{
    for (const DesktopScreen& screen : screens)
        if (screen.name == name)
            return &screen;
    return nullptr;
}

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

// Where the others are on the desktop; the grid works in desktop positions.
QList<QRect> occupied(const QList<PlacedWidget>& others, const QList<DesktopScreen>& screens, const QString& except)
{
    QList<QRect> rects;
    // The widget being placed may itself be in `others`; skipping its id keeps its old place from
    // blocking it.
    for (const PlacedWidget& other : others)
        if (other.id != except)
            rects.append(QRect(desktopPosition(other, screens), size(other)));
    return rects;
}

PlacedWidget on(PlacedWidget widget, const DesktopScreen& screen, QPoint desktopTopLeft)
{
    widget.screen = screen.name;
    // With a screen at (1920, 0), the desktop position (2000, 50) is stored as (80, 50);
    // desktopPosition adds the corner back.
    widget.position = desktopTopLeft - screen.geometry.topLeft();
    return widget;
}

} // namespace

QPoint desktopPosition(const PlacedWidget& widget, const QList<DesktopScreen>& screens)
{
    const DesktopScreen* screen = named(screens, widget.screen);
    return screen ? screen->geometry.topLeft() + widget.position : widget.position;
}

PlacedWidget settled(PlacedWidget widget, const QList<DesktopScreen>& screens, const QList<PlacedWidget>& others)
{
    // With no screens at all the widget keeps its stored place, so it can return there when its
    // screen does. A known screen name is enough to stay: the position is not checked against the
    // geometry or the other widgets.
    if (screens.isEmpty() || named(screens, widget.screen) ||
        (widget.screen.isEmpty() && containing(screens, widget.position)))
        return widget;
    return placedNew(std::move(widget), screens, others);
}

PlacedWidget placedNew(PlacedWidget widget, const QList<DesktopScreen>& screens, const QList<PlacedWidget>& others)
{
    if (screens.isEmpty())
        return widget;
    const DesktopScreen& primary = screens.first();
    const auto place = WidgetGrid::firstFree(primary.available, size(widget), occupied(others, screens, widget.id));
    const auto corner = WidgetGrid::cell(primary.available, size(widget), 0, 0);
    // Three steps: the first free place, else the grid's cell 0, 0 even if a widget is there, else
    // the corner of the available area when the grid yields no cell.
    return on(std::move(widget), primary, place ? *place : corner ? corner->topLeft() : primary.available.topLeft());
}

std::optional<PlacedWidget> dropped(PlacedWidget widget, QPoint desktopTopLeft, const QList<DesktopScreen>& screens,
                                    const QList<PlacedWidget>& others)
{
    // The centre decides, not the corner: a 170 by 170 widget dropped at (1900, 0) has its centre
    // at (1984, 84) and goes to a second screen that starts at x = 1920.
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
