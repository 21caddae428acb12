/*
 * Replaces a file so that a reader of its path meets either the old bytes or the complete new
 * ones. A Replacement collects append() calls in a temporary file in the same directory, and
 * commit() flushes that file and renames it over the target. Without a successful commit the
 * destructor removes the temporary file. keepCopy() instead gives an existing file a second name
 * and never overwrites one.
 */
#include "DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

bool syncDirectory(const QString& directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Creates a new file beside `path` with a name no other writer uses.
int createTemporary(const QString& path, QByteArray* temporaryName)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name =
            QFile::encodeName(path) + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        // O_EXCL makes creation fail when the name is taken, the one failure for which another
        // random name helps.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *temporaryName = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool finishNewFile(int fd, QByteArrayView bytes)
{
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write.
    return (::close(fd) == 0) && ok;
}

} // namespace

DurableFile::Replacement::Replacement(const QString& path) : m_path(path)
{
    m_fd = createTemporary(path, &m_temporary);
    m_ok = m_fd >= 0;
}

DurableFile::Replacement::~Replacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A successful commit has cleared the name, so the renamed file is not deleted here.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

bool DurableFile::Replacement::append(QByteArrayView bytes)
{
    // A failed append is remembered: later ones write nothing and commit() refuses.
    m_ok = m_ok && writeAll(m_fd, bytes);
    if (m_ok && !bytes.isEmpty()) {
        // Start writing these pages out now; commit() waits for them.
        ::sync_file_range(m_fd, m_written, bytes.size(), SYNC_FILE_RANGE_WRITE);
        m_written += bytes.size();
    }
    return m_ok;
}

bool DurableFile::Replacement::commit()
{
    if (!m_ok)
        return false;
    // The bytes must reach the disk before the rename, or a crash could leave the target name on
    // incomplete contents.
    const bool flushed = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!flushed || !closed || ::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        return m_ok = false;
    m_temporary.clear();
    // The new file is in place and its bytes are on disk; a failure to flush
    // the directory cannot be undone here, and reporting it would claim the
    // old file is still there.
    syncDirectory(QFileInfo(m_path).absolutePath());
    return true;
}

bool DurableFile::replace(const QString& path, QByteArrayView bytes)
{
    Replacement replacement(path);
    return replacement.append(bytes) && replacement.commit();
}

bool DurableFile::keepCopy(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // A hard link shares the inode: the copy keeps its bytes when the source is later replaced by
    // a rename, but an edit in place would show in both.
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        // Linking can fail where copying works, for example on a file system without hard links.
        QFile original(source);
        if (!original.open(QIODevice::ReadOnly))
            return false;
        const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        if (!finishNewFile(fd, original.readAll())) {
            ::unlink(to.constData());
            return false;
        }
    }
    return syncDirectory(QFileInfo(target).absolutePath());
}
