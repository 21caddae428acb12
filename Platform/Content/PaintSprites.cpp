/*
 * Maps the rectangle to device pixels and splits its position in two: the whole-pixel part says
 * where the bitmap is copied, the fraction joins the cache key. On a miss the callback fills a new
 * transparent image, which enters the cache shared by all calls; on a hit the callback does not
 * run. So `key` has to stand for whatever else changes the drawing, colours included.
 */
#include "PaintSprites.h"

#include "HeldImages.h"

#include <QLoggingCategory>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(spritesLog, "quillo.sprites", QtWarningMsg)

constexpr double offsetSteps = 4; // sub-pixel positions told apart

// Sprites that a shown drawing was painted from stay, however many widgets
// there are.
HeldImages<QByteArray>& sprites()
{
    static HeldImages<QByteArray> cache(8 * 1024 * 1024);
    return cache;
}

// With four steps, 0.3 becomes 0.25 and 0.9 becomes 1.0, so an offset can reach a full pixel.
double quantized(double fraction)
{
    return std::round(fraction * offsetSteps) / offsetSteps;
}

} // namespace

namespace PaintSprites {

QImage draw(QPainter& painter, const QRectF& rect, const QByteArray& key,
            const std::function<void(QPainter&, const QRectF&)>& paint)
{
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0) {
        painter.save();
        painter.translate(rect.topLeft());
        paint(painter, QRectF(QPointF(0, 0), rect.size()));
        painter.restore();
        return {};
    }
    const QRectF device = transform.mapRect(rect);
    const QPoint origin(int(std::floor(device.x())), int(std::floor(device.y())));
    const QPointF offset(quantized(device.x() - origin.x()), quantized(device.y() - origin.y()));
    // Sized from the rounded offset, plus a spare pixel: x = 10.3 and width 20 give origin 10,
    // offset 0.25 and ceil(20.25) + 1 = 22.
    const QSize pixels(int(std::ceil(offset.x() + device.width())) + 1,
                       int(std::ceil(offset.y() + device.height())) + 1);
    QByteArray fullKey = key;
    fullKey += '|' + QByteArray::number(rect.width(), 'g', 12) + 'x' + QByteArray::number(rect.height(), 'g', 12) +
               '@' + QByteArray::number(transform.m11(), 'g', 12) + ',' + QByteArray::number(transform.m22(), 'g', 12) +
               '+' + QByteArray::number(offset.x()) + ',' + QByteArray::number(offset.y());

    QImage sprite = sprites().find(fullKey).value_or(QImage());
    if (sprite.isNull()) {
        sprite = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter spritePainter(&sprite);
        spritePainter.setRenderHints(painter.renderHints());
        spritePainter.translate(offset);
        spritePainter.scale(transform.m11(), transform.m22());
        paint(spritePainter, QRectF(QPointF(0, 0), rect.size()));
        // Ended before the insert, because copying a QImage that is still being painted on
        // duplicates its pixels instead of sharing them.
        spritePainter.end();
        qCDebug(spritesLog) << "drew sprite" << key;
        sprites().insert(fullKey, sprite);
    }
    painter.save();
    // In device pixels: a device with a pixel ratio keeps scaling after the
    // world transform is reset.
    painter.resetTransform();
    // At a ratio of 2 the inverse halves, so one sprite pixel covers one device pixel.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.drawImage(origin, sprite);
    painter.restore();
    return sprite;
}

} // namespace PaintSprites
