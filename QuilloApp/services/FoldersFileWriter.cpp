#include "FoldersFileWriter.h"

#include "AppGroup.h"
#include "Clock.h"
#include "DurableFile.h"
#include "FolderJson.h"
#include "SharedStore.h"
#include "WidgetCenter.h"

#include <QDir>
#include <QFileInfo>

bool FoldersFileWriter::save(const QList<QuilloModel>& folders)
{
    const std::lock_guard locker(m_store.m_lock);
    const auto directory = AppGroup::storageDirectoryURL();
    if (!directory)
        return false;
    if (!QDir().mkpath(*directory))
        return false;
    const QString path = *directory + QLatin1Char('/') + QLatin1String(SharedStore::foldersFileName);
    if (!keepUnreadableFile(path))
        return false;
    // The file is written while it is encoded, so that the disk is busy
    // with the first folders while the last are made.
    DurableFile::Replacement replacement(path);
    const auto bytes =
        FolderJson::encodeFolders(folders, [&replacement](QByteArrayView piece) { return replacement.append(piece); });
    if (!bytes || !replacement.commit())
        return false;
    if (const auto identity = FileIdentity::of(path))
        m_store.m_known = SharedStore::KnownFile{*identity, false, *bytes};
    else
        m_store.m_known.reset();
    WidgetCenter::shared().reloadAllTimelines();
    return true;
}

// A file that loads as nothing would otherwise vanish with this save: it may
// be damaged, or written by a newer version. Keep it beside the new one.
bool FoldersFileWriter::keepUnreadableFile(const QString& path)
{
    const auto identity = FileIdentity::of(path);
    if (!identity)
        return true;
    const auto& knownFile = m_store.m_known;
    const bool known = knownFile && knownFile->identity == *identity;
    if (known && knownFile->settled)
        return true;
    const auto bytes = SharedStore::readFile(path);
    if (bytes && known && !knownFile->content.isNull() && knownFile->content == *bytes)
        return true;
    if (bytes && FolderJson::decodeFolders(*bytes, Clock::now()))
        return true;
    const QString stamp = Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return DurableFile::keepCopy(path, target);
}
