#include "SharedStore.h"

#include "AppGroup.h"
#include "Clock.h"
#include "FolderJson.h"

#include <QFile>

SharedStore& SharedStore::shared()
{
    static SharedStore store;
    return store;
}

std::optional<QByteArray> SharedStore::readFile(const QString& path, std::optional<FileIdentity>* identity)
{
    QByteArray bytes;
    if (!readFile(path, bytes, identity))
        return std::nullopt;
    return bytes;
}

bool SharedStore::readFile(const QString& path, QByteArray& buffer, std::optional<FileIdentity>* identity)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (identity)
        *identity = FileIdentity::ofDescriptor(file.handle());
    // Read to the end rather than trusting the size, so that the bytes are
    // whole even if the file was appended to meanwhile.
    const qsizetype padding = FolderJson::decoderPadding;
    buffer.resize(qMax(buffer.capacity(), qMax<qsizetype>(file.size(), 0) + 4096 + padding));
    qsizetype used = 0;
    for (;;) {
        const qsizetype room = buffer.size() - padding - used;
        if (room == 0) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        const qint64 read = file.read(buffer.data() + used, room);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        used += qsizetype(read);
    }
    buffer.resize(used);
    return true;
}

QList<QuilloModel> SharedStore::loadFolders()
{
    // Only the file access holds the lock; decoding does not, so that the
    // widgets' requests decode at the same time. Each thread keeps its
    // buffer: a fresh one of a large file costs an allocation and page
    // faults on every request.
    thread_local QByteArray buffer;
    std::optional<FileIdentity> identity;
    qint64 readAt = 0;
    {
        const std::lock_guard locker(m_lock);
        const auto directory = AppGroup::storageDirectoryURL();
        if (!directory)
            return {};
        readAt = FileIdentity::nowNanoseconds();
        if (!readFile(*directory + QLatin1Char('/') + QLatin1String(foldersFileName), buffer, &identity))
            return {};
    }
    auto folders = FolderJson::decodeFolders(buffer, Clock::now());
    if (!folders)
        return {};
    if (identity) {
        const std::lock_guard locker(m_lock);
        m_known = KnownFile{*identity, identity->isSettledAt(readAt), {}};
    }
    return *std::move(folders);
}

std::optional<QuilloModel> SharedStore::folder(const QUuid& id)
{
    const QList<QuilloModel> folders = loadFolders();
    for (const QuilloModel& folder : folders)
        if (folder.id == id)
            return folder;
    return std::nullopt;
}
