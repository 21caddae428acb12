/*
 * Takes line requests from local connections: a line equal to the reload message becomes a signal,
 * and an add request goes to the handler, whose answer is written back on the same socket. A
 * connection may carry several requests.
 */
#include "ReloadServer.h"

#include "AddWidgetRequest.h"
#include "LocalSocketServer.h"
#include "WidgetCenter.h"

#include <QLocalSocket>

namespace {

// A request is one short line; a peer that sends more is not the app.
constexpr qint64 maximumLineLength = 256;

} // namespace

ReloadServer::ReloadServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &ReloadServer::accept);
}

bool ReloadServer::listen(const QString& path, const SingleInstanceLock& lock, QString* error)
{
    QString failure;
    if (LocalSocketServer::listen(m_server, path, lock, &failure))
        return true;
    *error = QStringLiteral("无法在 %1 接收刷新请求：%2").arg(path, failure);
    return false;
}

void ReloadServer::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came before readyRead was connected may not be signalled again, so they are
        // read now.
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
        else if (const auto family = AddWidgetRequest::family(line); family && m_add)
            socket->write(AddWidgetRequest::answer(m_add(*family)));
    }
    // What is left here has no line end yet; past the limit the connection is dropped instead of
    // buffering more.
    if (socket->bytesAvailable() > maximumLineLength)
        socket->abort();
}
