#include "PictureReader.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// Room for the largest accepted picture at 16 bits per channel, in the
// reader's unit (MiB); the default (128 MiB) refuses a 34-megapixel PNG.
constexpr int allocationLimitMiB = int(PictureReader::maximumPixels * 8 / (1024 * 1024)) + 1;

void allowCameraPictures()
{
    static const bool allowed = [] {
        QImageReader::setAllocationLimit(allocationLimitMiB);
        return true;
    }();
    Q_UNUSED(allowed)
}

bool hasPalette(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

QImage fullColour(QImage image)
{
    if (!hasPalette(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QImage refused(PictureReader::Failure* failure, PictureReader::Failure why)
{
    if (failure)
        *failure = why;
    return {};
}

} // namespace

bool PictureReader::acceptsSize(QSize size, qint64 pixels)
{
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= pixels;
}

QSize PictureReader::covering(QSize stored, QSize wanted)
{
    if (stored.isEmpty() || wanted.isEmpty())
        return stored;
    // The fill factor is the same in either orientation.
    const double s = std::max(double(wanted.width()) / stored.width(), double(wanted.height()) / stored.height());
    if (s >= 1.0)
        return stored;
    return {std::max(wanted.width(), int(std::lround(stored.width() * s))),
            std::max(wanted.height(), int(std::lround(stored.height() * s)))};
}

QImage PictureReader::read(QIODevice& device, const std::function<QSize(QSize stored)>& target, const Bounds& bounds,
                           Failure* failure)
{
    allowCameraPictures();
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    // The header alone decides about a picture too large: the pixels of one
    // are never decoded.
    const QSize stored = reader.size();
    if (stored.isValid() ? !acceptsSize(stored, bounds.pixels) : bounds.refusesUnknownSize)
        return refused(failure, stored.isEmpty() ? Failure::notAPicture : Failure::tooLarge);
    // The codec shrinks as it decodes where it can (JPEG): the photo is
    // never decoded whole. A palette picture is scaled only in full colour:
    // the PNG codec scales it with its palette lost (white, or noise).
    const bool codecScales = reader.supportsOption(QImageIOHandler::ScaledSize) && !hasPalette(reader.imageFormat());
    if (stored.isValid() && codecScales) {
        const QSize wanted = target(stored);
        if (wanted.width() < stored.width() || wanted.height() < stored.height())
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull())
        return refused(failure, Failure::notAPicture);
    if (!acceptsSize(image.size(), bounds.pixels))
        return refused(failure, Failure::tooLarge);
    image = fullColour(std::move(image));
    // What the codec did not shrink is scaled here (the codec's shrinking
    // works on the stored size, before the orientation is applied).
    const QSize wanted = target(image.size());
    if (wanted.isValid() && (wanted.width() < image.width() || wanted.height() < image.height()))
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
