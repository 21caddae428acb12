#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop entry files of the applications directories, found and read
// so that no tree a desktop or a person leaves there can make it endless: a
// link to a directory is not followed (one to "/" would reach /proc), at
// most `depthLimit` directories deep, a file only when it is a regular file
// of at most `sizeLimit` bytes (never a pipe or a device), and a file name
// only when it is UTF-8 (a desktop-file ID is text).
namespace DesktopEntryFiles {

inline constexpr int depthLimit = 8;
inline constexpr qint64 sizeLimit = 1024 * 1024;

struct File {
    QString desktopID; // the relative path with "/" as "-", without ".desktop"
    QString path;
    friend bool operator==(const File&, const File&) = default;
};

// $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS' (as GLib reads them).
[[nodiscard]] QStringList directories();

// The entry files below one applications directory, by desktop-file ID.
[[nodiscard]] QList<File> below(const QString& directory);

// The bytes of a regular file within the size limit, or nothing.
[[nodiscard]] std::optional<QByteArray> read(const QString& path);

// The file that decides a desktop-file ID: the first directory's that has one.
[[nodiscard]] std::optional<QString> find(const QString& desktopID);

} // namespace DesktopEntryFiles
