#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The desktop's grid of widget places on one screen, counted from its top
// right corner: a small widget fills one cell, a medium one two cells side
// by side, a large one two by two, with the same gaps between all of them.
namespace WidgetGrid {

inline constexpr QSize pitch(194, 206);
inline constexpr int margin = 24;

// Where a widget of `size` goes in `column` (0 at the right) and `row`
// (0 at the top) of `area`; nothing when it does not fit there.
[[nodiscard]] std::optional<QRect> cell(QRect area, QSize size, int column, int row);
// Every place that fits, down the rightmost column first, then leftwards.
[[nodiscard]] QList<QRect> places(QRect area, QSize size);

// The first place that overlaps none of `occupied`.
[[nodiscard]] std::optional<QPoint> firstFree(QRect area, QSize size, const QList<QRect>& occupied);
// The free place nearest to `wanted` (a top-left corner).
[[nodiscard]] std::optional<QPoint> nearestFree(QRect area, QSize size, QPoint wanted, const QList<QRect>& occupied);

} // namespace WidgetGrid
