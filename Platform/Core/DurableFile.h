#pragma once

#include "FileIdentity.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Whole-file replacement that survives a crash or power loss: readers see the
// old file or the new one, never a mix, and a replacement that reported
// success is on disk. A writer killed on the way leaves nothing for good: the
// new file has no name until it replaces the old one (where the file system
// allows it), and temporary files of writers that ended are swept away.
namespace DurableFile {

// Writes the bytes to a new temporary file in the same directory, flushes it,
// renames it over `path` and flushes the directory. On failure the old file
// is untouched and no temporary file is left behind; once the rename is done
// the replacement counts as made.
[[nodiscard]] bool replace(const QString& path, QByteArrayView bytes);

// A replacement written piece by piece: the disk starts writing each piece
// while the caller makes the next, so that the final flush waits for little.
// Destroyed without commit(), it leaves the old file as it was.
class Replacement {
public:
    explicit Replacement(const QString& path);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    [[nodiscard]] bool append(QByteArrayView bytes);
    // Puts the new bytes on disk; the old file is still in place.
    [[nodiscard]] bool flush();
    // Flushes the file, renames it over the path and flushes the directory.
    [[nodiscard]] bool commit();

    // The new file, open until commit().
    [[nodiscard]] int descriptor() const { return m_fd; }
    // The identity the new file had once it was in place, read from its own
    // descriptor: whatever is at the path by then may be another's.
    [[nodiscard]] const std::optional<FileIdentity>& committedIdentity() const { return m_identity; }

private:
    QString m_path;
    QByteArray m_temporary; // the new file's name, once it has one
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_ok = true;
    bool m_flushed = false;
    std::optional<FileIdentity> m_identity;
};

// Removes the temporary files in `directory` that writers which ended left
// behind; those of writers still at work stay. Only for directories that hold
// nothing but this program's files: the others are swept for their target
// alone by each replacement.
void sweepTemporaries(const QString& directory);

// Keeps the current content of `source` under `target` (a new name that must
// not exist yet) without changing `source`: a hard link, or a durable copy
// where links are not possible.
[[nodiscard]] bool keepCopy(const QString& source, const QString& target);
// The same without flushing the target's directory, for many copies that
// one syncDirectory() then puts on disk together.
[[nodiscard]] bool linkOrCopy(const QString& source, const QString& target);
[[nodiscard]] bool syncDirectory(const QString& directory);

} // namespace DurableFile
