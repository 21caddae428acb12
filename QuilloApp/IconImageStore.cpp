/*
 * Turns picture data into a square PNG icon in the app group's storage and removes such icons
 * again. save() decodes, crops and encodes before it asks for the storage directory, so data that
 * gives no image leaves the disk untouched. The caller gets the bare file name, which deleteIcon()
 * later turns back into a path.
 */
#include "IconImageStore.h"

#include "AppGroup.h"
#include "CanonicalUuid.h"
#include "DurableFile.h"
#include "IconFileName.h"
#include "PictureReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Decoded already shrunk to about the size that fills the square.
QImage decodeForIcon(const QByteArray& data, int side)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return PictureReader::read(buffer, [side](QSize stored) { return PictureReader::covering(stored, {side, side}); });
}

} // namespace

std::optional<QByteArray> IconImageStore::resizedPNG(const QImage& image, int side)
{
    if (image.isNull() || side <= 0)
        return std::nullopt;
    const double w = image.width(), h = image.height();
    // The larger ratio fills the square and lets the longer side run over evenly. A 400 by 200
    // image with side 100 gets s = max(0.25, 0.5) = 0.5, is drawn 200 by 100 from x = -50, and
    // loses 50 pixels left and right.
    const double s = std::max(side / w, side / h);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF((side - w * s) / 2, (side - h * s) / 2, w * s, h * s), image);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

std::optional<QString> IconImageStore::save(const QByteArray& imageData, const QUuid& folderID, const QUuid& slotID)
{
    const QImage image = decodeForIcon(imageData, iconSide);
    if (image.isNull())
        return std::nullopt;
    const auto png = resizedPNG(image, iconSide);
    if (!png)
        return std::nullopt;
    const auto storage = AppGroup::storageDirectoryURL();
    if (!storage)
        return std::nullopt;
    const QString directory = *storage + QLatin1Char('/') + QLatin1String(IconFileName::directoryName);
    QDir().mkpath(directory);
    // Every icon has a name of its own, so no later write of the same name
    // would find what a killed one left.
    DurableFile::sweepTemporaries(directory);
    // The fresh UUID gives a second picture for the same slot its own file; the earlier one stays
    // until deleteIcon() is called with its name.
    const QString name = CanonicalUuid::toString(folderID) + QLatin1Char('-') + CanonicalUuid::toString(slotID) +
                         QLatin1Char('-') + CanonicalUuid::toString(QUuid::createUuid()) + QStringLiteral(".png");
    if (!DurableFile::replace(IconFileName::path(*storage, name), *png))
        return std::nullopt;
    return name;
}

void IconImageStore::deleteIcon(const QString& name)
{
    const auto storage = AppGroup::storageDirectoryURL();
    if (!storage)
        return;
    const QString path = IconFileName::path(*storage, name);
    if (!path.isEmpty())
        QFile::remove(path);
}
