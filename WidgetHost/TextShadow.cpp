#include "TextShadow.h"

#include "ContentLayout.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace TextShadow {

namespace {

constexpr int reach = 3;         // of the blur, in points
constexpr int gainPercent = 300; // a blurred edge alone would be too faint
constexpr int strongest = 235;

using Plane = std::vector<quint16>;

// Two passes of a three-tap box blur across and down, row by row (the
// planes are wide, and going down a column would miss the cache).
void blur(Plane& plane, int width, int height)
{
    Plane other(plane.size());
    const auto at = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                other[at(x, y)] = quint16(
                    (plane[at(std::max(x - 1, 0), y)] + plane[at(x, y)] + plane[at(std::min(x + 1, width - 1), y)]) /
                    3);
        for (int y = 0; y < height; ++y) {
            const quint16* above = &other[at(0, std::max(y - 1, 0))];
            const quint16* row = &other[at(0, y)];
            const quint16* below = &other[at(0, std::min(y + 1, height - 1))];
            quint16* out = &plane[at(0, y)];
            for (int x = 0; x < width; ++x)
                out[x] = quint16((above[x] + row[x] + below[x]) / 3);
        }
    }
}

// The part of the layout that has text or symbols, with room for their shadow.
QRect glyphArea(const ContentLayout& layout, QSize size)
{
    QRectF area;
    for (const ContentLayout::Item& item : layout.items())
        if (item.kind == ContentLayout::Item::Kind::text || item.kind == ContentLayout::Item::Kind::symbol)
            area |= item.rect;
    return area.toAlignedRect().adjusted(-reach, -reach, reach, reach) & QRect(QPoint(), size);
}

int strengthened(int alpha)
{
    return std::min(alpha * gainPercent / 100, strongest);
}

} // namespace

QImage shadow(const ContentLayout& layout)
{
    return shadow(layout, QRect(QPoint(), QSize(qCeil(layout.size().width()), qCeil(layout.size().height()))));
}

QImage shadow(const ContentLayout& layout, const QRect& within)
{
    const QSize size(qCeil(layout.size().width()), qCeil(layout.size().height()));
    QImage result(within.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    // Glyphs this far outside still reach inside through the blur; the
    // blur's edges, where it differs from one over the whole layout, stay
    // outside.
    const QRect area = glyphArea(layout, size) & within.adjusted(-2 * reach, -2 * reach, 2 * reach, 2 * reach);
    if (area.isEmpty())
        return result;
    QImage glyphs(area.size(), QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.translate(-area.topLeft());
        layout.paintGlyphs(painter, QRectF(area));
    }
    // Two planes: what light glyphs cast (dark) and what dark ones cast (light).
    const int width = area.width();
    const int height = area.height();
    Plane dark(size_t(width) * size_t(height));
    Plane light(dark.size());
    bool anyDark = false;
    bool anyLight = false;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            // Premultiplied: the glyph is light when its colour is over half its coverage.
            const bool isLight = qGray(pixel) * 2 > alpha;
            (isLight ? dark : light)[size_t(y * width + x)] = quint16(alpha);
            (isLight ? anyLight : anyDark) = true;
        }
    }
    if (anyLight)
        blur(dark, width, height);
    if (anyDark)
        blur(light, width, height);
    const QRect shown = area & within;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y - within.y()));
        const size_t planeRow = size_t(y - area.y()) * size_t(width);
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const size_t at = planeRow + size_t(x - area.x());
            const int fromLight = strengthened(dark[at]);
            const int fromDark = strengthened(light[at]);
            const int alpha = std::min(fromLight + fromDark, 255);
            row[x - within.x()] = qRgba(fromDark, fromDark, fromDark, alpha);
        }
    }
    return result;
}

} // namespace TextShadow
