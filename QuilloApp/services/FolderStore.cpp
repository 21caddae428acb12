/*
 * Keeps the folder list in memory and carries each change to the folders file and the icon files.
 * A change is built in a separate list and written first; only when that succeeds does setFolders
 * replace m_folders and announce it. Icon files come before the write that names them and go after
 * the write that drops them, so a failed write leaves the old list with its pictures. m_version
 * goes with m_folders: loading sets both, and a successful write moves the version on just before
 * the list follows.
 */
#include "FolderStore.h"

#include "FoldersFileWriter.h"
#include "IconFileName.h"
#include "LaunchURLBuilder.h"
#include "SharedStore.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QSet<QString> iconNames(const QuilloModel& folder)
{
    QSet<QString> names;
    for (const SlotConfig& slot : folder.slots)
        if (slot.iconFileName)
            names.insert(*slot.iconFileName);
    return names;
}

QSet<QString> iconNames(const QList<QuilloModel>& folders)
{
    QSet<QString> names;
    for (const QuilloModel& folder : folders)
        names.unite(iconNames(folder));
    return names;
}

} // namespace

FolderStore::FolderStore(SharedStore& store, WidgetCenter* widgets, QObject* parent)
    : QObject(parent), m_store(store), m_widgets(widgets)
{
    // Assigned directly rather than through setLoaded: nothing can be connected to the signals
    // yet.
    auto loaded = m_store.loadFoldersWithVersion();
    m_folders = std::move(loaded.folders);
    m_version = loaded.version;
}

// Only makes the file; the list does not name it until a save does.
std::optional<QString> FolderStore::importIcon(const QByteArray& imageData, const QUuid& folderID, const QUuid& slotID,
                                               IconImageStore::SaveFailure* failure) const
{
    return IconImageStore::save(m_store.directory().value_or(QString()), imageData, folderID, slotID, failure);
}

void FolderStore::deleteIcon(const QString& name) const
{
    IconImageStore::deleteIcon(m_store.directory().value_or(QString()), name);
}

// `remaining` must be the list already written. It is searched whole because folders can share an
// icon: with candidates a and b, and b still named in another folder, only a is deleted.
void FolderStore::deleteUnused(const QSet<QString>& candidates, const QList<QuilloModel>& remaining) const
{
    const QSet<QString> used = iconNames(remaining);
    for (const QString& name : candidates)
        if (!used.contains(name))
            deleteIcon(name);
}

QDateTime FolderStore::now() const
{
    return m_store.now();
}

void FolderStore::setConfigureRequest(const std::optional<ConfigureRequest>& request)
{
    if (m_configureRequest == request)
        return;
    m_configureRequest = request;
    Q_EMIT configureRequestChanged();
}

std::optional<QuilloModel> FolderStore::folder(const QUuid& id) const
{
    for (const QuilloModel& folder : m_folders)
        if (folder.id == id)
            return folder;
    return std::nullopt;
}

bool FolderStore::save(const QuilloModel& folder)
{
    QuilloModel copy = folder;
    // " Work " is stored as "Work"; a name of spaces alone becomes empty and is refused before
    // anything is touched.
    copy.name = copy.name.trimmed();
    if (copy.name.isEmpty())
        return false;
    copy.normalize();
    copy.updatedAt = m_store.now();

    // Read from the stored folder, since the caller's may already name new icons. If the stored
    // slot named a.png and the edited one names b.png, a.png is the candidate for deletion after
    // the write.
    const auto stored = this->folder(copy.id);
    const QSet<QString> previousIcons = stored ? iconNames(*stored) : QSet<QString>();

    QList<QuilloModel> updated = m_folders;
    // A known id keeps its place in the list; a new one goes to the end.
    auto existing = std::find_if(updated.begin(), updated.end(), [&](const QuilloModel& f) { return f.id == copy.id; });
    if (existing != updated.end())
        *existing = copy;
    else
        updated.append(copy);

    if (!write(updated))
        return false;
    setFolders(updated);
    deleteUnused(previousIcons, m_folders);
    return true;
}

bool FolderStore::deleteFolder(const QuilloModel& folder)
{
    // An id that is not in the list removes nothing, yet the file is still written.
    QList<QuilloModel> remaining;
    for (const QuilloModel& f : m_folders)
        if (f.id != folder.id)
            remaining.append(f);
    if (!write(remaining))
        return false;
    // Taken before the list changes: `folder` may be one of its elements.
    const auto names = iconNames(folder);
    setFolders(remaining);
    deleteUnused(names, m_folders);
    return true;
}

QList<FolderBackups::Backup> FolderStore::backups() const
{
    const auto directory = m_store.directory();
    return directory ? FolderBackups::list(*directory, m_store.now()) : QList<FolderBackups::Backup>();
}

bool FolderStore::restore(const QString& backupID)
{
    const auto directory = m_store.directory();
    const auto backup = directory ? FolderBackups::find(*directory, backupID, m_store.now()) : std::nullopt;
    // The icons are placed before the write, so the file does not name pictures that are absent.
    // The write may also drop old backups, perhaps this one, but by then its folders are in memory
    // and its icons in place.
    const auto placed = backup ? FolderBackups::restoreIcons(*directory, *backup) : std::nullopt;
    if (!placed)
        return false;
    if (!write(backup->folders)) {
        // `placed` lists only files this call put there, so icons that existed before stay.
        deleteUnused(QSet<QString>(placed->begin(), placed->end()), m_folders);
        return false;
    }
    // Taken before setFolders, which replaces the list these names come from.
    const QSet<QString> previous = iconNames(m_folders);
    setFolders(backup->folders);
    deleteUnused(previous, m_folders);
    return true;
}

std::optional<FolderExportFile::Content> FolderStore::exportContent(const std::optional<QUuid>& folderID) const
{
    const QString directory = m_store.directory().value_or(QString());
    FolderExportFile::Content content;
    // Each folder is a copy, so a name cleared below is missing from the export only, not from the
    // store.
    for (QuilloModel folder : m_folders) {
        if (folderID && folder.id != *folderID)
            continue;
        for (SlotConfig& slot : folder.slots) {
            if (!slot.iconFileName || content.icons.contains(*slot.iconFileName))
                continue;
            QFile icon(IconFileName::path(directory, *slot.iconFileName));
            const QByteArray bytes =
                icon.open(QIODevice::ReadOnly) ? icon.read(FolderExportFile::maximumIconSize + 1) : QByteArray();
            // Covers a file that is gone, unreadable, empty or over the limit. Its name is dropped
            // because decode refuses a file whose slots name an icon it does not carry.
            if (bytes.isEmpty() || bytes.size() > FolderExportFile::maximumIconSize)
                slot.iconFileName.reset();
            else
                content.icons.insert(*slot.iconFileName, bytes);
        }
        content.folders.append(folder);
    }
    // Only a requested folder can be missing; exporting everything from an empty store gives empty
    // content.
    if (folderID && content.folders.isEmpty())
        return std::nullopt;
    return content;
}

// The result is the error: nothing returned means the import succeeded.
std::optional<QString> FolderStore::importContent(const FolderExportFile::Content& content)
{
    const QString directory = m_store.directory().value_or(QString());
    // Holds the ids in the list and those taken during the loop, so importing one file twice gives
    // a second set of folders under new ids.
    QSet<QUuid> used;
    for (const QuilloModel& folder : m_folders)
        used.insert(folder.id);
    QHash<QString, QString> renamed; // carried name → new file
    // Iterating a QHash yields its values, so this deletes the newly made files and not the
    // carried names.
    const auto undone = [&](const QString& message) -> std::optional<QString> {
        for (const QString& name : renamed)
            deleteIcon(name);
        return message;
    };
    QList<QuilloModel> updated = m_folders;
    for (QuilloModel folder : content.folders) {
        if (used.contains(folder.id))
            folder.id = QUuid::createUuid();
        used.insert(folder.id);
        for (SlotConfig& slot : folder.slots) {
            if (!slot.iconFileName)
                continue;
            // An icon shared by several slots is saved once, under the ids of the first slot met;
            // the others are pointed at the same file.
            if (!renamed.contains(*slot.iconFileName)) {
                IconImageStore::SaveFailure why{};
                // Needs the folder's final id, so it has to come after the id was replaced above.
                const auto name = importIcon(content.icons.value(*slot.iconFileName), folder.id, slot.id, &why);
                if (!name)
                    return undone(why == IconImageStore::SaveFailure::tooLarge
                                      ? FolderExportFile::message(FolderExportFile::Failure::iconTooLarge)
                                  : why == IconImageStore::SaveFailure::notAPicture
                                      ? FolderExportFile::message(FolderExportFile::Failure::damaged)
                                      : QStringLiteral("无法保存导入的图标，没有导入任何内容。"));
                renamed.insert(*slot.iconFileName, *name);
            }
            slot.iconFileName = renamed.value(*slot.iconFileName);
        }
        updated.append(folder);
    }
    if (!write(updated))
        return undone(QStringLiteral("无法保存导入的文件夹，没有导入任何内容。"));
    setFolders(updated);
    return std::nullopt;
}

// Must run before setFolders: the writer gets m_folders as the contents of m_version, and with the
// new list there the backup would record the wrong folders. On success the writer moves m_version
// to the file it wrote.
bool FolderStore::write(const QList<QuilloModel>& folders)
{
    FoldersFileWriter writer(m_store, m_widgets);
    // What the store holds is what the version it read or wrote holds.
    if (!writer.save(folders, m_version, &m_folders))
        return false;
    // Emitted while folders() still gives the old list, as callers replace it after this returns.
    if (writer.keptCopy())
        Q_EMIT copyKept(*writer.keptCopy());
    return true;
}

void FolderStore::handleDeepLink(const QString& urlText)
{
    const auto target = LaunchURLBuilder::parseConfigureURL(urlText);
    if (!target)
        return;
    // Reloaded first, so that whoever answers the request looks up the folder in the file's
    // present list. A link that does not parse causes no reload.
    setLoaded();
    setConfigureRequest(ConfigureRequest{QUuid::createUuid(), target->folderID, target->slotIndex});
}

void FolderStore::reload()
{
    setLoaded();
}

void FolderStore::setLoaded()
{
    auto loaded = m_store.loadFoldersWithVersion();
    // Set before setFolders emits: a slot that saves at once must pass the version belonging to
    // the new list, or the writer would treat the file as one this store had not read.
    m_version = loaded.version;
    setFolders(std::move(loaded.folders));
}

// Emits even when the new list equals the old one.
void FolderStore::setFolders(QList<QuilloModel> folders)
{
    m_folders = std::move(folders);
    Q_EMIT foldersChanged();
}
