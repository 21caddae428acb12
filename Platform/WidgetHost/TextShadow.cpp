#include "TextShadow.h"

#include "ContentLayout.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace TextShadow {

namespace {

constexpr int radius = 1;        // of each of the two box blurs, in points
constexpr int gainPercent = 300; // a blurred edge alone would be too faint
constexpr int strongest = 235;

using Plane = std::vector<int>;

// One box blur along rows (step 1) or columns (step = width).
void blurLine(Plane& plane, int start, int count, int step)
{
    std::vector<int> line(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        line[size_t(i)] = plane[size_t(start + i * step)];
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += line[size_t(std::clamp(i, 0, count - 1))];
    for (int i = 0; i < count; ++i) {
        plane[size_t(start + i * step)] = sum / (2 * radius + 1);
        sum += line[size_t(std::min(i + radius + 1, count - 1))] - line[size_t(std::max(i - radius, 0))];
    }
}

void blur(Plane& plane, int width, int height)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y)
            blurLine(plane, y * width, width, 1);
        for (int x = 0; x < width; ++x)
            blurLine(plane, x, height, width);
    }
}

int strengthened(int alpha)
{
    return std::min(alpha * gainPercent / 100, strongest);
}

} // namespace

QImage shadow(const ContentLayout& layout)
{
    const QSize size(qCeil(layout.size().width()), qCeil(layout.size().height()));
    QImage glyphs(size, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        layout.paintGlyphs(painter);
    }
    // Two planes: what light glyphs cast (dark) and what dark ones cast (light).
    const int width = size.width();
    const int height = size.height();
    Plane dark(size_t(width) * size_t(height));
    Plane light(dark.size());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            // Premultiplied: the glyph is light when its colour is over half its coverage.
            const bool isLight = qGray(pixel) * 2 > alpha;
            (isLight ? dark : light)[size_t(y * width + x)] = alpha;
        }
    }
    blur(dark, width, height);
    blur(light, width, height);
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int fromLight = strengthened(dark[size_t(y * width + x)]);
            const int fromDark = strengthened(light[size_t(y * width + x)]);
            const int alpha = std::min(fromLight + fromDark, 255);
            row[x] = qRgba(fromDark, fromDark, fromDark, alpha);
        }
    }
    return result;
}

} // namespace TextShadow
