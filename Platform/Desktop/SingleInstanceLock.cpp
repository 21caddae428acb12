#include "SingleInstanceLock.h"

#include "SocketDirectory.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock file, opened without following a link and closed to the
// programs this process starts, which must not keep the lock after it ends.
int openLockFile(const QString& path, QString* failure)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *failure = errno == ELOOP ? QStringLiteral("%1 是符号链接，不会用它加锁").arg(path)
                                  : QStringLiteral("无法打开 %1").arg(path);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        *failure = QStringLiteral("%1 不是当前用户的普通文件，不会用它加锁").arg(path);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : m_path(SocketDirectory::path() + QLatin1Char('/') + name + QStringLiteral(".lock"))
{
    if (!SocketDirectory::prepare(SocketDirectory::path(), &m_failure))
        return;
    m_fd = openLockFile(m_path, &m_failure);
    if (m_fd < 0)
        return;
    int taken = 0;
    do
        taken = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    if (taken == 0) {
        m_state = State::held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        m_state = State::heldElsewhere;
        m_failure = QStringLiteral("另一个进程持有 %1").arg(m_path);
    } else {
        m_failure = QStringLiteral("无法锁定 %1").arg(m_path);
    }
    ::close(m_fd);
    m_fd = -1;
}

SingleInstanceLock::~SingleInstanceLock()
{
    // The file stays: removing it would let a later start lock a new file
    // while an earlier one still holds the old.
    if (m_fd >= 0)
        ::close(m_fd);
}
