#include "FoldersFileWriter.h"

#include "DurableFile.h"
#include "FileChangeWatch.h"
#include "FolderBackups.h"
#include "FolderJson.h"
#include "KeptCopies.h"
#include "SharedStore.h"
#include "WidgetCenter.h"

#include <QDir>
#include <QFile>

namespace {

bool isVersion(const FoldersFileVersion& version, const FileIdentity& identity)
{
    return version.source == FoldersFileVersion::Source::file && version.identity == identity;
}

// Whether the file at `path` is still `base`, whose identity had not settled:
// its bytes must hash alike. They are hashed where they lie, mapped rather
// than copied out, since this runs on every save of a file saved just before.
bool holdsBaseBytes(const QString& path, const FoldersFileVersion& base)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto identity = FileIdentity::ofDescriptor(file.handle());
    if (!identity || !isVersion(base, *identity) || identity->size > SharedStore::maximumFileSize)
        return false;
    if (identity->size == 0)
        return FoldersFileVersion::hashOf({}) == base.contentHash;
    const uchar* bytes = file.map(0, identity->size);
    if (!bytes)
        return false;
    const QByteArrayView content(reinterpret_cast<const char*>(bytes), qsizetype(identity->size));
    return FoldersFileVersion::hashOf(content) == base.contentHash;
}

} // namespace

bool FoldersFileWriter::save(const QList<QuilloModel>& folders, FoldersFileVersion& base,
                             const QList<QuilloModel>* baseFolders)
{
    return write(folders, &base, baseFolders);
}

bool FoldersFileWriter::save(const QList<QuilloModel>& folders)
{
    return write(folders, nullptr, nullptr);
}

bool FoldersFileWriter::write(const QList<QuilloModel>& folders, FoldersFileVersion* base,
                              const QList<QuilloModel>* baseFolders)
{
    m_keptCopy.reset();
    std::optional<QString> kept;
    {
        const std::lock_guard locker(m_store.m_lock);
        const auto directory = m_store.directory();
        if (!directory || !QDir().mkpath(*directory))
            return false;
        const QString path = *directory + QLatin1Char('/') + QLatin1String(SharedStore::foldersFileName);
        // The file is written while it is encoded, so that the disk is busy
        // with the first folders while the last are made. The order keeps
        // one version for good whenever it stops:
        // 1. the new file is written in full, unnamed: a save that cannot
        //    write it keeps nothing;
        // 2. the version in place is kept (a backup or a copy beside it),
        //    its names flushed;
        // 3. the new file is flushed: on most file systems that and step 2
        //    go to disk in one commit;
        // 4. it takes the old one's name, which happens only once the kept
        //    version is on disk: it is never the old version's only name.
        DurableFile::Replacement replacement(path);
        qint64 written = 0;
        ContentHash hash;
        const auto bytes = FolderJson::encodeFolders(folders, [&](QByteArrayView piece) {
            // A file that its readers would refuse is not written.
            written += piece.size();
            hash.add(piece);
            return written <= SharedStore::maximumFileSize && replacement.append(piece);
        });
        bool isBase = false;
        if (!bytes || !keepUnlessBase(path, base, kept, isBase) ||
            !FolderBackups::keep(*directory, path, m_store.now(), isBase ? baseFolders : nullptr) ||
            !replacement.flush())
            return false;
        if (!m_store.m_writtenWatch)
            m_store.m_writtenWatch = FileChangeWatch::make();
        FileChangeWatch* const watch = m_store.m_writtenWatch.get();
        m_store.m_written.reset();
        const bool watched = watch && watch->watch(replacement.descriptor());
        if (!replacement.commit())
            return false;
        if (kept)
            KeptCopies::prune(path, m_store.now(), *kept);
        const auto& identity = replacement.committedIdentity();
        if (identity && watched && watch->onlyRenamed())
            m_store.m_written = SharedStore::WrittenVersion{*identity, hash.value()};
        if (base)
            *base = identity ? FoldersFileVersion{FoldersFileVersion::Source::file, *identity, false, hash.value()}
                             : FoldersFileVersion{};
    }
    m_keptCopy = kept;
    // Outside the lock, and the request does not wait for the host.
    if (m_widgets)
        m_widgets->reloadAllTimelines();
    return true;
}

// The version this store wrote last, in place and untouched since: the kernel
// told of no write, truncation, change of times or names. Unlike size and
// times, that holds for a rewrite within the file clock's tick.
bool FoldersFileWriter::isOwnUntouchedWrite(const FoldersFileVersion& base) const
{
    const auto& written = m_store.m_written;
    return written && written->identity == base.identity && written->contentHash == base.contentHash &&
           m_store.m_writtenWatch->untouched();
}

// A file that the saved list did not come from would otherwise vanish with
// this save: it may be damaged, written by a newer version, or the folders
// that a failed load could not show. Keep it beside the new one.
bool FoldersFileWriter::keepUnlessBase(const QString& path, const FoldersFileVersion* base,
                                       std::optional<QString>& kept, bool& isBase) const
{
    const auto identity = FileIdentity::of(path);
    if (!identity)
        return true;
    isBase = base && isVersion(*base, *identity) &&
             (base->settled || isOwnUntouchedWrite(*base) || holdsBaseBytes(path, *base));
    if (isBase)
        return true;
    const auto bytes = SharedStore::readFile(path);
    const QDateTime now = m_store.now();
    const bool readable = bytes && FolderJson::decodeFolders(*bytes, now);
    if (!base && readable)
        return true;
    kept = KeptCopies::find(path, *identity);
    if (!kept)
        kept = KeptCopies::keep(path, readable ? KeptCopies::Kind::replaced : KeptCopies::Kind::unreadable, now);
    return kept.has_value();
}
