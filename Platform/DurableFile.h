#pragma once

#include <QByteArrayView>
#include <QString>

// Whole-file replacement that survives a crash or power loss: readers see the
// old file or the new one, never a mix, and a replacement that reported
// success is on disk.
namespace DurableFile {

// Writes the bytes to a new temporary file in the same directory, flushes it,
// renames it over `path` and flushes the directory. On failure the old file
// is untouched and no temporary file is left behind; once the rename is done
// the replacement counts as made.
[[nodiscard]] bool replace(const QString& path, QByteArrayView bytes);

// Keeps the current content of `source` under `target` (a new name that must
// not exist yet) without changing `source`: a hard link, or a durable copy
// where links are not possible.
[[nodiscard]] bool keepCopy(const QString& source, const QString& target);

} // namespace DurableFile
