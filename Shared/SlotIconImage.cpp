#include "SlotIconImage.h"

#include "AppGroup.h"
#include "IconFileName.h"

#include "FileIdentity.h"
#include "RegularFile.h"

#include <QCache>
#include <QFile>
#include <QMutex>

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
// The widgets' drawings share the pixels, so a hit costs no memory.
class DecodedIcons {
public:
    std::optional<QImage> find(const QString& key, const FileIdentity& identity)
    {
        const QMutexLocker locker(&m_lock);
        const Entry* entry = m_entries.object(key);
        if (!entry || entry->identity != identity)
            return std::nullopt;
        return entry->image;
    }

    void insert(const QString& key, const FileIdentity& identity, const QImage& image)
    {
        // A file changed within the file times' tick could change again
        // without a new identity; such a picture is not kept.
        if (!identity.isSettledAt(FileIdentity::nowNanoseconds()))
            return;
        const QMutexLocker locker(&m_lock);
        m_entries.insert(key, new Entry{identity, image}, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    }

private:
    struct Entry {
        FileIdentity identity;
        QImage image;
    };
    static constexpr int capacityKilobytes = 16 * 1024;
    QMutex m_lock;
    QCache<QString, Entry> m_entries{capacityKilobytes};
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

    QFile file;
    if (!RegularFile::open(file, path) || file.size() > slotIconMaximumFileBytes)
        return std::nullopt;
    // The identity of the file being read, so a replacement cannot be
    // cached under the identity of what it replaced.
    const std::optional<FileIdentity> identity = FileIdentity::ofDescriptor(file.handle());
    const int limit = std::max(1, maximumPixelSize);
    const QString key = path + QLatin1Char('\n') + QString::number(limit);
    if (identity)
        if (std::optional<QImage> cached = decodedIcons().find(key, *identity))
            return cached;
    const QImage image = decode(file, limit);
    if (image.isNull())
        return std::nullopt;
    if (identity)
        decodedIcons().insert(key, *identity, image);
    return image;
}
