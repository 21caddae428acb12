#include "LocalSocketServer.h"

#include "SingleInstanceLock.h"
#include "SocketDirectory.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

namespace LocalSocketServer {

namespace {
constexpr qint64 retryMs = 50;
} // namespace

bool listen(QLocalServer& server, const QString& path, const SingleInstanceLock& lock, QString* failure)
{
    if (!lock.isHeld()) {
        *failure = lock.failure();
        return false;
    }
    if (!SocketDirectory::prepare(QFileInfo(path).absolutePath(), failure))
        return false;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server.listen(path)) {
        *failure = server.errorString();
        return false;
    }
    return true;
}

bool connect(QLocalSocket& socket, const QString& path, QIODevice::OpenMode mode, const QDeadlineTimer& deadline)
{
    for (;;) {
        // Connecting to a local socket ends at once: connected, refused, or
        // a backlog that is full for now, which waitForConnected would spin on.
        socket.connectToServer(path, mode);
        if (socket.state() == QLocalSocket::ConnectedState)
            return true;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        const qint64 left = deadline.remainingTime(); // -1: forever
        QThread::msleep(left < 0 ? retryMs : std::min(retryMs, left));
    }
}

} // namespace LocalSocketServer
