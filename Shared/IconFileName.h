#pragma once

#include <QString>

// Icon file names come from the folders file, which a person or another
// program may have edited; only a plain name inside the "Icons" directory is
// ever read or deleted.
namespace IconFileName {

inline constexpr const char* directoryName = "Icons";

// A non-empty single path component: no "/", no NUL, not "." or "..".
[[nodiscard]] bool isSafe(const QString& name);

// The file's path in the icon directory of `storageDirectory`, or empty when
// the name is not safe.
[[nodiscard]] QString path(const QString& storageDirectory, const QString& name);

} // namespace IconFileName
