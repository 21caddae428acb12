#include "SlotIconImage.h"

#include "AppGroup.h"
#include "IconFileName.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// The size whose longest side is `limit`, aspect kept; a smaller picture
// keeps its own size.
QSize shrunk(QSize size, int limit)
{
    const int longest = std::max(size.width(), size.height());
    if (longest <= limit)
        return size;
    const double factor = double(limit) / longest;
    const auto side = [factor](int length) { return std::max(1, int(std::lround(length * factor))); };
    return {side(size.width()), side(size.height())};
}

} // namespace

std::optional<QImage> loadSlotIconImage(const std::optional<QString>& fileName, int maximumPixelSize)
{
    if (!fileName)
        return std::nullopt;
    const std::optional<QString> storage = AppGroup::storageDirectoryURL();
    if (!storage)
        return std::nullopt;
    const QString path = IconFileName::path(*storage, *fileName);
    if (path.isEmpty())
        return std::nullopt;

    QImageReader reader(path);
    reader.setAutoTransform(true);
    const int limit = std::max(1, maximumPixelSize);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(shrunk(size, limit));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (!size.isValid()) // a format that tells its size only by decoding
        image = image.scaled(shrunk(image.size(), limit), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
