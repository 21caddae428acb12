#include "DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

QByteArray directoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

constexpr char temporaryMarker[] = ".tmp-";

QByteArray temporaryNameFor(const QByteArray& path)
{
    return path + temporaryMarker + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Whether `name` is one that temporaryNameFor() gives, for `target` (any
// target when it is empty).
bool isTemporaryName(QByteArrayView name, QByteArrayView target)
{
    const qsizetype at = name.lastIndexOf(QByteArrayView(temporaryMarker));
    if (at <= 0 || (!target.isEmpty() && name.first(at) != target))
        return false;
    const QByteArrayView suffix = name.sliced(at + qsizetype(sizeof temporaryMarker) - 1);
    return !suffix.isEmpty() && suffix.size() <= 13 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

// A writer holds a lock on its temporary file until it is done with it; the
// lock ends with the writer however it ends, so an unlocked one is abandoned.
void removeIfAbandoned(int directoryFd, const char* name)
{
    const int fd = ::openat(directoryFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlinkat(directoryFd, name, 0);
    ::close(fd);
}

void sweep(const QByteArray& directory, QByteArrayView target)
{
    DIR* listing = ::opendir(directory.constData());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing))
        if (isTemporaryName(entry->d_name, target))
            removeIfAbandoned(::dirfd(listing), entry->d_name);
    ::closedir(listing);
}

// An unnamed file can be given a name through its /proc entry only.
bool canNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The new file, locked: unnamed where the file system allows it (nothing is
// left when the writer is killed), else under a temporary name beside `path`.
int createTemporary(const QByteArray& path, QByteArray* temporaryName)
{
    if (canNameUnnamedFiles()) {
        const int fd = ::open(directoryOf(path).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = temporaryNameFor(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // A sweep may have taken the file between its creation and the lock.
        struct stat info {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            *temporaryName = name;
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

// Gives the unnamed file a temporary name beside `path`.
bool nameTemporary(int fd, const QByteArray& path, QByteArray* temporaryName)
{
    const QByteArray entry = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = temporaryNameFor(path);
        if (::linkat(AT_FDCWD, entry.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            *temporaryName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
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
    const QByteArray target = QFile::encodeName(path);
    sweep(directoryOf(target), target.sliced(target.lastIndexOf('/') + 1));
    m_fd = createTemporary(target, &m_temporary);
    m_ok = m_fd >= 0;
}

DurableFile::Replacement::~Replacement()
{
    // The temporary name goes while the lock still says it is in use.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DurableFile::Replacement::append(QByteArrayView bytes)
{
    // A failed append is remembered: later ones write nothing and commit() refuses.
    m_ok = m_ok && writeAll(m_fd, bytes);
    if (m_ok && !bytes.isEmpty()) {
        // Start writing these pages out now; flush() waits for them.
        ::sync_file_range(m_fd, m_written, bytes.size(), SYNC_FILE_RANGE_WRITE);
        m_written += bytes.size();
    }
    return m_ok;
}

bool DurableFile::Replacement::flush()
{
    if (m_ok && !m_flushed)
        m_ok = m_flushed = ::fsync(m_fd) == 0;
    return m_ok;
}

bool DurableFile::Replacement::commit()
{
    if (!flush())
        return false;
    const QByteArray target = QFile::encodeName(m_path);
    if (m_temporary.isEmpty() && !nameTemporary(m_fd, target, &m_temporary))
        return m_ok = false;
    if (::rename(m_temporary.constData(), target.constData()) != 0)
        return m_ok = false;
    m_temporary.clear();
    m_identity = FileIdentity::ofDescriptor(m_fd);
    // Its bytes are on disk (flushed above): closing has nothing left to report.
    ::close(m_fd);
    m_fd = -1;
    // The new file is in place; a failure to flush the directory cannot be
    // undone here, and reporting it would claim the old file is still there.
    ::syncDirectory(QFileInfo(m_path).absolutePath());
    return true;
}

void DurableFile::sweepTemporaries(const QString& directory)
{
    sweep(QFile::encodeName(directory), {});
}

bool DurableFile::replace(const QString& path, QByteArrayView bytes)
{
    Replacement replacement(path);
    return replacement.append(bytes) && replacement.commit();
}

bool DurableFile::keepCopy(const QString& source, const QString& target)
{
    return linkOrCopy(source, target) && syncDirectory(QFileInfo(target).absolutePath());
}

bool DurableFile::linkOrCopy(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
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
    return true;
}

bool DurableFile::syncDirectory(const QString& directory)
{
    return ::syncDirectory(directory);
}
