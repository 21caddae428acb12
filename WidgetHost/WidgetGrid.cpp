/*
 * Computes where widgets can stand in a screen area: cell() gives a single place, places() lists
 * them by calling it until one no longer fits, and the two searches go through that list for a
 * place clear of the occupied rectangles.
 */
#include "WidgetGrid.h"

#include <algorithm>

namespace WidgetGrid {

namespace {

bool isFree(const QRect& place, const QList<QRect>& occupied)
{
    return std::none_of(occupied.begin(), occupied.end(), [&](const QRect& other) { return other.intersects(place); });
}

qint64 distanceSquared(QPoint a, QPoint b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

std::optional<QRect> cell(QRect area, QSize size, int column, int row)
{
    // In an area 1920 wide from x 0, a widget 170 wide spans 1726 to 1896 in column 0; column 1
    // ends at 1702, which leaves a gap of 24.
    const int right = area.x() + area.width() - margin - column * pitch.width();
    const int top = area.y() + margin + row * pitch.height();
    const QRect place(right - size.width(), top, size.width(), size.height());
    const QRect inner = area.adjusted(margin, margin, -margin, -margin);
    if (column < 0 || row < 0 || !inner.contains(place))
        return std::nullopt;
    return place;
}

QList<QRect> places(QRect area, QSize size)
{
    QList<QRect> result;
    // Row 0 stands for the whole column: where the top place does not fit, no lower one does.
    for (int column = 0; cell(area, size, column, 0); ++column)
        for (int row = 0; const auto place = cell(area, size, column, row); ++row)
            result.append(*place);
    return result;
}

std::optional<QPoint> firstFree(QRect area, QSize size, const QList<QRect>& occupied)
{
    for (const QRect& place : places(area, size))
        if (isFree(place, occupied))
            return place.topLeft();
    return std::nullopt;
}

std::optional<QPoint> nearestFree(QRect area, QSize size, QPoint wanted, const QList<QRect>& occupied)
{
    // Only a strictly nearer place replaces the best, so of two equally near the earlier one
    // stays.
    std::optional<QPoint> best;
    for (const QRect& place : places(area, size))
        if (isFree(place, occupied) &&
            (!best || distanceSquared(place.topLeft(), wanted) < distanceSquared(*best, wanted)))
            best = place.topLeft();
    return best;
}

} // namespace WidgetGrid
