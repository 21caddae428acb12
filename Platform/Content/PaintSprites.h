#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

// Antialiased filling costs Qt's raster engine a good fraction of a
// millisecond per shape, and a folder grid draws the same few shapes (and
// the same rounded icons, reload after reload) dozens of times. Each drawing
// is therefore made once per key, size, device scale and quarter-pixel
// offset, and copied onto the device after that.
//
// A sprite that someone still holds (a shown drawing keeps the sprites it was
// painted from) costs the cache nothing and stays, however many widgets
// there are; only sprites nobody holds are bounded, oldest use first.
namespace PaintSprites {

// Paints `paint` (given a painter and the rect at the origin) into `rect` of
// `painter` through the cache under `key`, and gives the sprite it copied, to
// be held for as long as it should stay cached; paints directly, giving a
// null image, when the painter's transform is more than a scale and a
// translation.
QImage draw(QPainter& painter, const QRectF& rect, const QByteArray& key,
            const std::function<void(QPainter&, const QRectF&)>& paint);

} // namespace PaintSprites
