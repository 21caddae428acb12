#pragma once

#include "QuilloModel.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The versions of the folders file that saves replaced, in "Backups" of the
// storage directory: one directory per version, named by when it was kept
// ("20260504T090000Z", "-2" and on for more in one second), holding that
// version's "folders.json" and, when it names icon files that are there, an
// "Icons" directory with them. Both are hard links where the file system allows it, else copies:
// an icon file is never rewritten, so a link holds the picture the version
// showed even after the icon directory let it go.
namespace FolderBackups {

inline constexpr const char* directoryName = "Backups";

// The newest this many stay...
inline constexpr int newestKept = 20;
// ...and the oldest of each of this many last UTC days, today included.
inline constexpr int daysKept = 30;

struct Backup {
    QString id;
    QDateTime keptAt; // UTC
    QList<QuilloModel> folders;
};

// Keeps the folders file at `foldersFile` (of `storageDirectory`) as a new
// backup, unless it does not decode (the writer keeps such a file beside
// itself) or the newest backup is that very file already. Then removes the
// backups beyond the bound. False only when a backup was due and could not be
// made; nothing is left half made.
// `folders`, when given, are what the file holds: it is not read again.
[[nodiscard]] bool keep(const QString& storageDirectory, const QString& foldersFile, const QDateTime& now,
                        const QList<QuilloModel>* folders = nullptr);

// Newest first; backups that do not decode are left out.
[[nodiscard]] QList<Backup> list(const QString& storageDirectory, const QDateTime& now);
[[nodiscard]] std::optional<Backup> find(const QString& storageDirectory, const QString& id, const QDateTime& now);

// Links (or copies) the icon files the backup holds into the icon directory
// where none of that name is: restoring makes them the folders file's
// again. The names it put there, or nothing (and none left there) when one
// of them could not be put there.
[[nodiscard]] std::optional<QStringList> restoreIcons(const QString& storageDirectory, const Backup& backup);

// Removes the backup and with it the icon files only it held.
bool remove(const QString& storageDirectory, const QString& id);

} // namespace FolderBackups
