#include "SharedStore.h"

#include "AppGroup.h"
#include "Clock.h"
#include "FolderJson.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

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
    return load(false).folders;
}

SharedStore::Loaded SharedStore::loadFoldersWithVersion()
{
    return load(true);
}

SharedStore::Loaded SharedStore::load(bool withVersion)
{
    // Only the file access holds the lock; decoding does not, so that the
    // widgets' requests decode at the same time. Each thread keeps its
    // buffer: a fresh one of a large file costs an allocation and page
    // faults on every request.
    thread_local QByteArray buffer;
    Loaded result;
    std::optional<FileIdentity> identity;
    qint64 readAt = 0;
    {
        const std::lock_guard locker(m_lock);
        const auto directory = AppGroup::storageDirectoryURL();
        if (!directory)
            return result;
        const QString path = *directory + QLatin1Char('/') + QLatin1String(foldersFileName);
        readAt = FileIdentity::nowNanoseconds();
        if (!readFile(path, buffer, &identity)) {
            if (::access(QFile::encodeName(path).constData(), F_OK) != 0 && errno == ENOENT)
                result.version.source = FoldersFileVersion::Source::noFile;
            return result;
        }
    }
    auto folders = FolderJson::decodeFolders(buffer, Clock::now());
    if (!folders)
        return result;
    result.folders = *std::move(folders);
    if (withVersion && identity) {
        const bool settled = identity->isSettledAt(readAt);
        result.version = FoldersFileVersion{FoldersFileVersion::Source::file, *identity, settled,
                                            settled ? 0 : FoldersFileVersion::hashOf(buffer)};
    }
    return result;
}
