#include "SlotIconImage.h"

#include "AppGroup.h"
#include "IconFileName.h"

#include "FileIdentity.h"
#include "HeldImages.h"
#include "RegularFile.h"

#include <QFile>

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

// Decoded icons, kept while their file stays the same: a reload redraws every
// widget after each save, and almost all of their icons are unchanged files.
// Every icon on screen stays, however many widgets there are.
class DecodedIcons {
public:
    std::optional<QImage> find(const QString& key, const FileIdentity& identity)
    {
        return m_images.find(key, identity);
    }

    void insert(const QString& key, const FileIdentity& identity, const QImage& image)
    {
        // A file changed within the file times' tick could change again
        // without a new identity; such a picture is not kept.
        if (identity.isSettledAt(FileIdentity::nowNanoseconds()))
            m_images.insert(key, image, identity);
    }

private:
    HeldImages<QString, FileIdentity> m_images{8 * 1024 * 1024};
};

DecodedIcons& decodedIcons()
{
    static DecodedIcons icons;
    return icons;
}

QImage decode(QFile& file, int limit)
{
    const auto shrinking = [limit](QSize stored) { return shrunk(stored, limit); };
    return PictureReader::read(file, shrinking, slotIconBounds);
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

    const int limit = std::max(1, maximumPixelSize);
    const QString key = path + QLatin1Char('\n') + QString::number(limit);
    // An unchanged file is known from its identity alone, without opening it.
    if (const std::optional<FileIdentity> known = FileIdentity::of(path))
        if (std::optional<QImage> cached = decodedIcons().find(key, *known))
            return cached;

    QFile file;
    if (!RegularFile::open(file, path) || file.size() > slotIconMaximumFileBytes)
        return std::nullopt;
    // The identity of the file being read, so a replacement cannot be
    // cached under the identity of what it replaced.
    const std::optional<FileIdentity> identity = FileIdentity::ofDescriptor(file.handle());
    const QImage image = decode(file, limit);
    if (image.isNull())
        return std::nullopt;
    if (identity)
        decodedIcons().insert(key, *identity, image);
    return image;
}
