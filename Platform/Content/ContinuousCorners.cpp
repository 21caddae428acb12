#include "ContinuousCorners.h"

#include <QTransform>

#include <algorithm>
#include <array>

namespace {

// A corner in units of the radius, the corner at (0, 0), starting on the
// first edge at (extent, 0) and ending on the second at (0, extent): three
// cubics, each {control, control, end}.
using Corner = std::array<QPointF, 10>;

constexpr double continuousExtent = 1.52866483;

// The coefficients of the smooth corner of the phone platform's icons.
constexpr Corner continuousCorner{{
    {1.52866483, 0},
    {1.08849299, 0},
    {0.86840701, 0},
    {0.63149399, 0.07491100},
    {0.37282400, 0.16905900},
    {0.16905900, 0.37282400},
    {0.07491100, 0.63149399},
    {0, 0.86840701},
    {0, 1.08849299},
    {0, 1.52866483},
}};

// A quarter circle in the same shape of points, so the two can be blended.
constexpr double kappa = 0.55228475;
constexpr Corner circularCorner{{
    {1, 0},
    {1, 0},
    {1, 0},
    {1, 0},
    {1 - kappa, 0},
    {0, 1 - kappa},
    {0, 1},
    {0, 1},
    {0, 1},
    {0, 1},
}};

Corner blended(double circularShare)
{
    Corner corner;
    for (std::size_t i = 0; i < corner.size(); ++i)
        corner[i] = continuousCorner[i] * (1 - circularShare) + circularCorner[i] * circularShare;
    return corner;
}

// Appends one corner; `map` takes corner units to the rectangle.
void addCorner(QPainterPath& path, const Corner& corner, const QTransform& map)
{
    path.lineTo(map.map(corner[0]));
    for (std::size_t i = 1; i < corner.size(); i += 3)
        path.cubicTo(map.map(corner[i]), map.map(corner[i + 1]), map.map(corner[i + 2]));
}

} // namespace

namespace ContinuousCorners {

namespace {

double limitedRadius(QSizeF size, double radius)
{
    return std::clamp(radius, 0.0, std::min(size.width(), size.height()) / 2);
}

// 0 while the full smooth corner fits, 1 when the radius is half the side.
double circularShare(QSizeF size, double radius)
{
    const double half = std::min(size.width(), size.height()) / 2;
    if (radius <= 0 || continuousExtent * radius <= half)
        return 0;
    return std::clamp((continuousExtent - half / radius) / (continuousExtent - 1), 0.0, 1.0);
}

} // namespace

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    const double r = limitedRadius(rect.size(), radius);
    if (r <= 0 || rect.isEmpty()) {
        path.addRect(rect);
        return path;
    }
    const Corner corner = blended(circularShare(rect.size(), r));
    // Each corner's frame: origin at the corner, first axis back along the
    // edge arriving there, second axis along the edge leaving it.
    const QTransform topRight(-r, 0, 0, r, rect.right(), rect.top());
    const QTransform bottomRight(0, -r, -r, 0, rect.right(), rect.bottom());
    const QTransform bottomLeft(r, 0, 0, -r, rect.left(), rect.bottom());
    const QTransform topLeft(0, r, r, 0, rect.left(), rect.top());
    path.moveTo(topLeft.map(corner.back()));
    addCorner(path, corner, topRight);
    addCorner(path, corner, bottomRight);
    addCorner(path, corner, bottomLeft);
    addCorner(path, corner, topLeft);
    path.closeSubpath();
    return path;
}

} // namespace ContinuousCorners
