/*
 * Builds a comparable identity from stat results, by path or by open descriptor, with file times
 * and the wall clock both in nanoseconds since the same epoch so that isSettledAt() can compare
 * them.
 */
#include "FileIdentity.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace {
FileIdentity fromStat(const struct stat& info)
{
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}
} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

bool FileIdentity::isSettledAt(qint64 momentNanoseconds) const
{
    constexpr qint64 settleNanoseconds = 1'000'000'000;
    // With a moment of 5'000'000'000, a file time of 3'999'999'999 is settled and 4'000'000'000 is
    // not.
    return modifiedNanoseconds < momentNanoseconds - settleNanoseconds;
}

qint64 FileIdentity::nowNanoseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
