#include "IconImageStore.h"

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

// Qt's PNG quality 65 is deflate level 3: for a 240 × 240 icon about a tenth
// of the import's time less than the default level 6, for a file about 15 %
// larger (85 kB instead of 74 kB for a photo).
constexpr int pngQuality = 65;

// Decoded already shrunk to about the size that fills the square.
QImage decodeForIcon(const QByteArray& data, int side, PictureReader::Failure* failure)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const auto filling = [side](QSize stored) { return PictureReader::covering(stored, {side, side}); };
    return PictureReader::read(buffer, filling, {}, failure);
}

std::optional<QString> failed(IconImageStore::SaveFailure* failure, IconImageStore::SaveFailure why)
{
    if (failure)
        *failure = why;
    return std::nullopt;
}

} // namespace

QString IconImageStore::tooLargeMessage()
{
    return QStringLiteral("图片太大（超过 1 亿像素），请选择一张较小的图片。");
}

std::optional<QByteArray> IconImageStore::resizedPNG(const QImage& image, int side)
{
    if (image.isNull() || side <= 0)
        return std::nullopt;
    const double w = image.width(), h = image.height();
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
    if (!canvas.save(&buffer, "PNG", pngQuality))
        return std::nullopt;
    return png;
}

std::optional<QString> IconImageStore::save(const QString& storageDirectory, const QByteArray& imageData,
                                            const QUuid& folderID, const QUuid& slotID, SaveFailure* failure)
{
    PictureReader::Failure unread{};
    const QImage image = decodeForIcon(imageData, iconSide, &unread);
    if (image.isNull())
        return failed(failure,
                      unread == PictureReader::Failure::tooLarge ? SaveFailure::tooLarge : SaveFailure::notAPicture);
    const auto png = resizedPNG(image, iconSide);
    if (!png)
        return failed(failure, SaveFailure::notWritten);
    if (storageDirectory.isEmpty())
        return failed(failure, SaveFailure::notWritten);
    const QString directory = storageDirectory + QLatin1Char('/') + QLatin1String(IconFileName::directoryName);
    QDir().mkpath(directory);
    // Every icon has a name of its own, so no later write of the same name
    // would find what a killed one left.
    DurableFile::sweepTemporaries(directory);
    const QString name = CanonicalUuid::toString(folderID) + QLatin1Char('-') + CanonicalUuid::toString(slotID) +
                         QLatin1Char('-') + CanonicalUuid::toString(QUuid::createUuid()) + QStringLiteral(".png");
    if (!DurableFile::replace(IconFileName::path(storageDirectory, name), *png))
        return failed(failure, SaveFailure::notWritten);
    return name;
}

void IconImageStore::deleteIcon(const QString& storageDirectory, const QString& name)
{
    if (storageDirectory.isEmpty())
        return;
    const QString path = IconFileName::path(storageDirectory, name);
    if (!path.isEmpty())
        QFile::remove(path);
}
