/*
 * Takes a local socket path for one server: the directory is prepared, a probe connection tells
 * whether a live process holds the path, and an unanswered socket file is removed before
 * listening.
 */
#include "LocalSocketServer.h"

#include "SocketDirectory.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace LocalSocketServer {

namespace {
constexpr int probeTimeoutMs = 200;
} // namespace

bool someoneAnswers(const QString& path)
{
    if (!SocketDirectory::isTrusted(QFileInfo(path).absolutePath()))
        return false;
    QLocalSocket probe;
    probe.connectToServer(path, QIODevice::WriteOnly);
    const bool answered = probe.waitForConnected(probeTimeoutMs);
    probe.abort();
    return answered;
}

bool listenAlone(QLocalServer& server, const QString& path, QString* failure, bool* busy)
{
    if (busy)
        *busy = false;
    if (!SocketDirectory::prepare(QFileInfo(path).absolutePath(), failure))
        return false;
    // The probe must come before removeServer(): deleting the socket file of a live server would
    // cut it off from new clients.
    if (someoneAnswers(path)) {
        if (busy)
            *busy = true;
        *failure = QStringLiteral("another process answers at %1").arg(path);
        return false;
    }
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server.listen(path)) {
        *failure = server.errorString();
        return false;
    }
    return true;
}

} // namespace LocalSocketServer
