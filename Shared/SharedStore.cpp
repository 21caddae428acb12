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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (identity)
        *identity = FileIdentity::ofDescriptor(file.handle());
    // Read to the end rather than trusting the size, so that the bytes are
    // whole even if the file was appended to meanwhile.
    const qsizetype padding = FolderJson::decoderPadding;
    QByteArray bytes(qMax<qsizetype>(file.size(), 0) + 4096 + padding, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        const qsizetype room = bytes.size() - padding - used;
        if (room == 0) {
            bytes.resize(bytes.size() * 2);
            continue;
        }
        const qint64 read = file.read(bytes.data() + used, room);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        used += qsizetype(read);
    }
    bytes.resize(used);
    return bytes;
}

QList<QuilloModel> SharedStore::loadFolders()
{
    const std::lock_guard locker(m_lock);
    const auto directory = AppGroup::storageDirectoryURL();
    if (!directory)
        return {};
    std::optional<FileIdentity> identity;
    const auto bytes = readFile(*directory + QLatin1Char('/') + QLatin1String(foldersFileName), &identity);
    if (!bytes)
        return {};
    auto folders = FolderJson::decodeFolders(*bytes, Clock::now());
    if (!folders)
        return {};
    m_lastDecoded = identity;
    return *std::move(folders);
}
