/*
 * Receives reload requests on a local socket and turns each matching line into a reloadRequested
 * signal. listen() claims the path, accept() hooks up new connections, and read() takes complete
 * lines from them as data arrives.
 */
#include "ReloadServer.h"

#include "WidgetCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace {

constexpr int probeTimeoutMs = 200;
// A request is one short line; a peer that sends more is not the app.
constexpr qint64 maximumLineLength = 256;

bool anotherHostAnswers(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path, QIODevice::WriteOnly);
    const bool answered = probe.waitForConnected(probeTimeoutMs);
    probe.abort();
    return answered;
}

} // namespace

ReloadServer::ReloadServer(QObject* parent) : QObject(parent)
{
    // Must be set before listen() to have effect; it limits the socket to the same user.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &ReloadServer::accept);
}

bool ReloadServer::listen(const QString& path, QString* error)
{
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        *error = QStringLiteral("无法创建目录 %1").arg(directory);
        return false;
    }
    // Has to come before removeServer(), which would delete the socket of a running host as
    // readily as one left behind by a crash.
    if (anotherHostAnswers(path)) {
        *error = QStringLiteral("另一个小组件宿主已在运行（%1）").arg(path);
        return false;
    }
    QLocalServer::removeServer(path);
    if (!m_server.listen(path)) {
        *error = QStringLiteral("无法在 %1 接收刷新请求：%2").arg(path, m_server.errorString());
        return false;
    }
    return true;
}

void ReloadServer::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        read(socket);
    }
}

void ReloadServer::read(QLocalSocket* socket)
{
    const QByteArray message = QByteArray(WidgetCenter::reloadMessage);
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(maximumLineLength);
        if (line == message)
            Q_EMIT reloadRequested();
    }
    // What remains has no newline yet. A short rest waits for more data; a long one ends the
    // connection, so the buffer cannot grow without limit.
    if (socket->bytesAvailable() > maximumLineLength)
        socket->abort();
}
