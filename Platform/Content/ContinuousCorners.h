#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded rectangles whose corners ease into their curvature, so the edge
// flows into the corner without the visible kink of a circular arc.
namespace ContinuousCorners {

// The outline, clockwise from the top edge. Each corner reaches about 1.53
// radii along its edges; as the radius nears half the shorter side (its
// limit) the corner turns into a circular arc, so a capsule keeps round
// ends. A radius of 0 gives the plain rectangle.
[[nodiscard]] QPainterPath roundedRect(const QRectF& rect, double radius);

} // namespace ContinuousCorners
