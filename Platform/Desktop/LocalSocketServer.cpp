/*
 * Starts a local server at a path only when no other process answers there. A socket file can
 * outlive its process, so listenAlone() probes by connecting first and clears the path only after
 * silence; removing it earlier would cut off a running server.
 */
#include "LocalSocketServer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace LocalSocketServer {

namespace {
constexpr int probeTimeoutMs = 200;
} // namespace

bool someoneAnswers(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path, QIODevice::WriteOnly);
    const bool answered = probe.waitForConnected(probeTimeoutMs);
    probe.abort();
    return answered;
}

bool listenAlone(QLocalServer& server, const QString& path, QString* failure, bool* busy)
{
    // Stays false for the other failures, so a caller can tell a running instance from an error.
    if (busy)
        *busy = false;
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        *failure = QStringLiteral("cannot create %1").arg(directory);
        return false;
    }
    if (someoneAnswers(path)) {
        if (busy)
            *busy = true;
        *failure = QStringLiteral("another process answers at %1").arg(path);
        return false;
    }
    // Access options take effect when listening starts, so they are set before listen().
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server.listen(path)) {
        *failure = server.errorString();
        return false;
    }
    return true;
}

} // namespace LocalSocketServer
