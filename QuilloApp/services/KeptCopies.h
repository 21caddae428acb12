#pragma once

#include "FileIdentity.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The versions of the folders file that a save keeps beside it before it
// replaces them ("folders.json.replaced-<UTC time>" for one that reads,
// "folders.json.unreadable-<UTC time>" for one that does not), and the bound
// on how many of them stay.
namespace KeptCopies {

enum class Kind { replaced, unreadable };

// Of each kind, the newest this many stay...
inline constexpr int newestKept = 10;
// ...and the oldest of each of this many last UTC days, today included.
inline constexpr int daysKept = 30;

// The copy already kept of this version of `path` (a save that kept it and
// then failed, or a writer killed in between), or nothing.
[[nodiscard]] std::optional<QString> find(const QString& path, const FileIdentity& identity);

// Keeps what is at `path` now under a new name of the kind, stamped with
// `now` in UTC. The copy's path, or nothing when it could not be kept.
[[nodiscard]] std::optional<QString> keep(const QString& path, Kind kind, const QDateTime& now);

// Removes the copies of `path` beyond the bound, never `spared`. Only
// regular files named as the copies are touched; links are left alone.
void prune(const QString& path, const QDateTime& now, const QString& spared);

} // namespace KeptCopies
