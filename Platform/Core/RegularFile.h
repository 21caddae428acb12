#pragma once

#include <QFile>
#include <QString>

// Opens a file for reading only when it is a regular file: a pipe, a socket
// or a device left where a file is expected (a folders file, an icon, a
// picture) neither blocks the open nor feeds bytes without end.
namespace RegularFile {

[[nodiscard]] bool open(QFile& file, const QString& path);

} // namespace RegularFile
