#include "SocketDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString temporaryBase()
{
    return QDir::tempPath() + QStringLiteral("/quillo-") + QString::number(::getuid());
}

// The directories that must be the owner's alone: `directory`, and first the
// per-user one in the temporary directory when it lies below that.
QStringList guarded(const QString& directory)
{
    const QString base = temporaryBase();
    if (directory.startsWith(base + QLatin1Char('/')))
        return {base, directory};
    return {directory};
}

enum class Mode { create, checkOnly };

bool check(const QString& directory, uid_t owner, Mode mode, QString* failure)
{
    const QByteArray name = QFile::encodeName(directory);
    if (mode == Mode::create && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *failure = QStringLiteral("无法创建 %1").arg(directory);
        return false;
    }
    // Opened without following a link, so that what is checked is what is used.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && mode == Mode::checkOnly && errno == ENOENT)
        return true; // no socket can be there
    if (fd < 0) {
        *failure = QStringLiteral("%1 不是目录").arg(directory);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        *failure = QStringLiteral("无法读取 %1 的属性").arg(directory);
    } else if (info.st_uid != owner) {
        *failure = QStringLiteral("%1 不属于当前用户，不会在其中使用套接字").arg(directory);
        ok = false;
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *failure = QStringLiteral("其他用户可以写入 %1，不会在其中使用套接字").arg(directory);
        ok = false;
    } else if ((info.st_mode & 077) != 0 && mode == Mode::create && ::fchmod(fd, 0700) != 0) {
        // Only its owner can have put anything in it (made so by an earlier
        // version, say): closing it to the others is enough.
        *failure = QStringLiteral("其他用户可以进入 %1，不会在其中使用套接字").arg(directory);
        ok = false;
    }
    ::close(fd);
    return ok;
}

} // namespace

namespace SocketDirectory {

QString path()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return (runtime.isEmpty() ? temporaryBase() : runtime) + QStringLiteral("/quillo");
}

bool prepare(const QString& directory, QString* failure, uid_t owner)
{
    const QStringList chain = guarded(directory);
    QDir().mkpath(QFileInfo(chain.first()).absolutePath());
    return std::all_of(chain.begin(), chain.end(),
                       [&](const QString& each) { return check(each, owner, Mode::create, failure); });
}

bool prepare(const QString& directory, QString* failure)
{
    return prepare(directory, failure, ::getuid());
}

bool isTrusted(const QString& directory)
{
    QString failure;
    const QStringList chain = guarded(directory);
    return std::all_of(chain.begin(), chain.end(),
                       [&](const QString& each) { return check(each, ::getuid(), Mode::checkOnly, &failure); });
}

} // namespace SocketDirectory
