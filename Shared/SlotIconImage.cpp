#include "SlotIconImage.h"

#include "AppGroup.h"
#include "IconFileName.h"

#include "FileIdentity.h"
#include "RegularFile.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <vector>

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
// An icon that a drawing still holds costs the cache nothing (the drawing
// shares its pixels), so every icon on screen stays, however many widgets
// there are; only icons no drawing holds any more are bounded, oldest use
// first.
class DecodedIcons {
public:
    std::optional<QImage> find(const QString& key, const FileIdentity& identity)
    {
        const QMutexLocker locker(&m_lock);
        const auto found = m_entries.find(key);
        if (found == m_entries.end() || found->identity != identity)
            return std::nullopt;
        found->lastUse = ++m_uses;
        return found->image;
    }

    void insert(const QString& key, const FileIdentity& identity, const QImage& image)
    {
        // A file changed within the file times' tick could change again
        // without a new identity; such a picture is not kept.
        if (!identity.isSettledAt(FileIdentity::nowNanoseconds()))
            return;
        const QMutexLocker locker(&m_lock);
        m_entries.insert(key, Entry{identity, image, ++m_uses});
        m_addedBytes += image.sizeInBytes();
        if (m_addedBytes > unheldBytes)
            dropUnheld();
    }

private:
    struct Entry {
        FileIdentity identity;
        QImage image;
        quint64 lastUse = 0;
    };

    // Drops the least recently used icons that only the cache holds, down to
    // the bound.
    void dropUnheld()
    {
        m_addedBytes = 0;
        std::vector<std::pair<quint64, QString>> unheld;
        qint64 bytes = 0;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            if (it->image.isDetached()) {
                unheld.emplace_back(it->lastUse, it.key());
                bytes += it->image.sizeInBytes();
            }
        std::sort(unheld.begin(), unheld.end());
        for (const auto& [use, key] : unheld) {
            if (bytes <= unheldBytes / 2)
                break;
            bytes -= m_entries.value(key).image.sizeInBytes();
            m_entries.remove(key);
        }
    }

    // What icons that no drawing holds may take; checked whenever this much
    // more has been decoded since the last check.
    static constexpr qint64 unheldBytes = 8 * 1024 * 1024;
    QMutex m_lock;
    QHash<QString, Entry> m_entries;
    quint64 m_uses = 0;
    qint64 m_addedBytes = 0;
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
