/*
 * Reduces a translucent picture to fully shown and fully hidden pixels, as a region and as an
 * image. Both use the same threshold, so the region covers exactly the opaque pixels of the
 * flattened image.
 */
#include "ShapedPicture.h"

#include <QList>

namespace ShapedPicture {

QRegion shape(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Runs of one row each: already the bands a region is made of.
    QList<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width();) {
            if (qAlpha(row[x]) < shownAlpha) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width() && qAlpha(row[x]) >= shownAlpha)
                ++x;
            // Alphas of 0, 90, 200, 50 in a row give one run at x = 1, 2 wide.
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    // setRects requires rectangles sorted by row, then from left to right, without overlap; the
    // scan order above guarantees it.
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}

QImage flattened(const QImage& picture)
{
    // Not premultiplied, so raising alpha keeps the colour: half-transparent red becomes full red,
    // not dark red.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            row[x] = qAlpha(row[x]) >= shownAlpha ? (row[x] | 0xff000000u) : 0u;
    }
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace ShapedPicture
