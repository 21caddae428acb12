#include "FolderBackups.h"

#include "DurableFile.h"
#include "FileIdentity.h"
#include "FolderJson.h"
#include "IconFileName.h"
#include "SharedStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

const QString stampFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
// Where earlier releases made a backup before renaming it to its id.
const QString unfinishedPrefix = QStringLiteral(".new-");

QString backupsDirectory(const QString& storageDirectory)
{
    return storageDirectory + QLatin1Char('/') + QLatin1String(FolderBackups::directoryName);
}

QString iconDirectory(const QString& directory)
{
    return directory + QLatin1Char('/') + QLatin1String(IconFileName::directoryName);
}

struct Name {
    QString id;
    QDateTime keptAt;
    int number = 1;
};

// An id as keep() makes it, else nothing: nothing else is read or removed.
// The stamp is read as UTC field by field: parsing it as a date-time text
// goes through the local time zone, which rereads the zone file each time.
std::optional<Name> parsed(const QString& id)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})T(\\d{2})(\\d{2})(\\d{2})Z(?:-([2-9]|[1-9]\\d{1,8}))?$"));
    const QRegularExpressionMatch match = pattern.match(id);
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&](int n) { return match.capturedView(n).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const int number = match.capturedView(7).isEmpty() ? 1 : field(7);
    return Name{id, QDateTime(date, time, Qt::UTC), number};
}

// What the backups directory holds: the backups oldest first, and the
// directories of backups that a writer killed on the way left unfinished
// (with no folders file, which is put there last).
struct Listing {
    QList<Name> backups;
    QStringList unfinished;
};

Listing listing(const QString& storageDirectory)
{
    Listing result;
    const QDir directory(backupsDirectory(storageDirectory));
    for (const QString& entry :
         directory.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (auto name = parsed(entry); name && QFileInfo::exists(directory.filePath(entry) + QLatin1Char('/') +
                                                                 QLatin1String(SharedStore::foldersFileName)))
            result.backups.append(*std::move(name));
        else if (name || entry.startsWith(unfinishedPrefix))
            result.unfinished.append(entry);
    std::sort(result.backups.begin(), result.backups.end(), [](const Name& a, const Name& b) {
        return a.keptAt != b.keptAt ? a.keptAt < b.keptAt : a.number < b.number;
    });
    return result;
}

QList<Name> names(const QString& storageDirectory)
{
    return listing(storageDirectory).backups;
}

QString foldersFileOf(const QString& storageDirectory, const QString& id)
{
    return backupsDirectory(storageDirectory) + QLatin1Char('/') + id + QLatin1Char('/') +
           QLatin1String(SharedStore::foldersFileName);
}

std::optional<QList<QuilloModel>> decoded(const QString& path, const QDateTime& now)
{
    const auto bytes = SharedStore::readFile(path);
    if (!bytes)
        return std::nullopt;
    return FolderJson::decodeFolders(*bytes, now);
}

QSet<QString> iconNames(const QList<QuilloModel>& folders)
{
    QSet<QString> names;
    for (const QuilloModel& folder : folders)
        for (const SlotConfig& slot : folder.slots)
            if (slot.iconFileName && IconFileName::isSafe(*slot.iconFileName))
                names.insert(*slot.iconFileName);
    return names;
}

// Numbered after the newest backup of the same second, so that the newest
// is always the last in order.
QString newId(const QString& storageDirectory, const QList<Name>& existing, const QDateTime& now)
{
    const QString base = now.toUTC().toString(stampFormat);
    int n = 1;
    for (const Name& name : existing)
        if (name.id.startsWith(base))
            n = std::max(n, name.number + 1);
    QString id = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
    while (QFileInfo::exists(backupsDirectory(storageDirectory) + QLatin1Char('/') + id))
        id = base + QLatin1Char('-') + QString::number(++n);
    return id;
}

// The icon files the folders name that are in the icon directory. One listing
// of the directory rather than a look-up per name: a large file names tens of
// thousands, and each save keeps a backup.
QStringList presentIcons(const QString& storageDirectory, const QList<QuilloModel>& folders)
{
    const QStringList files = QDir(iconDirectory(storageDirectory)).entryList(QDir::Files | QDir::Hidden);
    if (files.isEmpty())
        return {};
    const QSet<QString> named = iconNames(folders);
    QStringList present;
    for (const QString& file : files)
        if (named.contains(file))
            present.append(file);
    return present;
}

// The version and the icons it names that are there, in `target`, on disk.
// The folders file goes in last: a backup is one once it is there, so that a
// writer killed on the way leaves a directory that lists as no backup, never
// a backup without its icons. The flushes come after all the names are made,
// so that they go to disk together with the new folders file's bytes.
bool fill(const QString& target, const QString& storageDirectory, const QString& foldersFile,
          const QList<QuilloModel>& folders)
{
    const QString icons = iconDirectory(target);
    const QStringList present = presentIcons(storageDirectory, folders);
    // A backup that holds no icons has no icon directory.
    if (!QDir().mkpath(present.isEmpty() ? target : icons))
        return false;
    for (const QString& name : present)
        if (!DurableFile::linkOrCopy(IconFileName::path(storageDirectory, name), icons + QLatin1Char('/') + name))
            return false;
    return (present.isEmpty() || DurableFile::syncDirectory(icons)) &&
           DurableFile::linkOrCopy(foldersFile,
                                   target + QLatin1Char('/') + QLatin1String(SharedStore::foldersFileName)) &&
           DurableFile::syncDirectory(target) && DurableFile::syncDirectory(backupsDirectory(storageDirectory));
}

// The newest few, and the oldest of each of the last days.
QSet<QString> staying(const QList<Name>& all, const QDate& today)
{
    QSet<QString> stay;
    for (qsizetype i = std::max<qsizetype>(0, all.size() - FolderBackups::newestKept); i < all.size(); ++i)
        stay.insert(all[i].id);
    QDate previousDay;
    for (const Name& name : all) {
        const QDate day = name.keptAt.date();
        const qint64 age = day.daysTo(today);
        if (day != previousDay && age >= 0 && age < FolderBackups::daysKept)
            stay.insert(name.id);
        previousDay = day;
    }
    return stay;
}

void prune(const QString& storageDirectory, const Listing& all, const QDateTime& now)
{
    const QSet<QString> stay = staying(all.backups, now.toUTC().date());
    for (const Name& name : all.backups)
        if (!stay.contains(name.id))
            FolderBackups::remove(storageDirectory, name.id);
    // What a writer killed on the way left.
    const QDir directory(backupsDirectory(storageDirectory));
    for (const QString& entry : all.unfinished)
        QDir(directory.filePath(entry)).removeRecursively();
}

} // namespace

bool FolderBackups::keep(const QString& storageDirectory, const QString& foldersFile, const QDateTime& now,
                         const QList<QuilloModel>* known)
{
    const auto identity = FileIdentity::of(foldersFile);
    if (!identity)
        return true;
    Listing existing = listing(storageDirectory);
    const QList<Name>& backups = existing.backups;
    if (!backups.isEmpty() && FileIdentity::of(foldersFileOf(storageDirectory, backups.last().id)) == identity)
        return true;
    const auto folders = known ? std::optional<QList<QuilloModel>>(*known) : decoded(foldersFile, now);
    if (!folders)
        return true;
    const QString id = newId(storageDirectory, backups, now);
    const QString target = backupsDirectory(storageDirectory) + QLatin1Char('/') + id;
    if (!fill(target, storageDirectory, foldersFile, *folders)) {
        QDir(target).removeRecursively();
        return false;
    }
    existing.backups.append(*parsed(id));
    prune(storageDirectory, existing, now);
    return true;
}

QList<FolderBackups::Backup> FolderBackups::list(const QString& storageDirectory, const QDateTime& now)
{
    QList<Backup> result;
    const QList<Name> all = names(storageDirectory);
    for (auto name = all.rbegin(); name != all.rend(); ++name)
        if (auto folders = decoded(foldersFileOf(storageDirectory, name->id), now))
            result.append(Backup{name->id, name->keptAt, *std::move(folders)});
    return result;
}

std::optional<FolderBackups::Backup> FolderBackups::find(const QString& storageDirectory, const QString& id,
                                                         const QDateTime& now)
{
    const auto name = parsed(id);
    if (!name)
        return std::nullopt;
    auto folders = decoded(foldersFileOf(storageDirectory, id), now);
    if (!folders)
        return std::nullopt;
    return Backup{id, name->keptAt, *std::move(folders)};
}

std::optional<QStringList> FolderBackups::restoreIcons(const QString& storageDirectory, const Backup& backup)
{
    const QString icons = iconDirectory(storageDirectory);
    const QString held = iconDirectory(backupsDirectory(storageDirectory) + QLatin1Char('/') + backup.id);
    if (!QDir().mkpath(icons))
        return std::nullopt;
    QStringList placed;
    const auto undone = [&]() -> std::optional<QStringList> {
        for (const QString& done : placed)
            QFile::remove(icons + QLatin1Char('/') + done);
        return std::nullopt;
    };
    for (const QString& name : iconNames(backup.folders)) {
        const QString source = held + QLatin1Char('/') + name;
        const QString target = icons + QLatin1Char('/') + name;
        if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
            continue;
        if (!DurableFile::linkOrCopy(source, target))
            return undone();
        placed.append(name);
    }
    if (!DurableFile::syncDirectory(icons))
        return undone();
    return placed;
}

bool FolderBackups::remove(const QString& storageDirectory, const QString& id)
{
    if (!parsed(id))
        return false;
    return QDir(backupsDirectory(storageDirectory) + QLatin1Char('/') + id).removeRecursively();
}
