/*
 * Passes a later start's request to the running app as one line of compact JSON and waits for a
 * fixed answer line. handOver() is the blocking client side, with one deadline over connecting,
 * writing and reading. AppInstanceServer works from signals: it reads one line per connection,
 * decodes it, calls the handler and only then answers. A line that is too long or does not decode
 * gets its connection aborted, which the client reports as a failure.
 */
#include "AppInstanceChannel.h"

#include "LocalSocketServer.h"
#include "SocketDirectory.h"
#include "WidgetCenter.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>

namespace AppInstanceChannel {

namespace {
const QByteArray acknowledgement = "{\"ok\":true}\n";
} // namespace

QString socketPath()
{
    return QFileInfo(WidgetCenter::socketPath()).absolutePath() + QStringLiteral("/app");
}

QByteArray encode(const Handover& handover)
{
    const QJsonObject object{{QStringLiteral("show"), handover.show},
                             {QStringLiteral("urls"), QJsonArray::fromStringList(handover.urls)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Both keys must be there with the right type, and one URL that is not a string rejects the whole
// line. {"show":true} alone gives nothing, as the missing list is not an array.
std::optional<Handover> decode(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue show = document.object().value(QStringLiteral("show"));
    const QJsonValue urls = document.object().value(QStringLiteral("urls"));
    if (!show.isBool() || !urls.isArray())
        return std::nullopt;
    Handover handover{show.toBool(), {}};
    for (const QJsonValue& url : urls.toArray()) {
        if (!url.isString())
            return std::nullopt;
        handover.urls.append(url.toString());
    }
    return handover;
}

bool handOver(const QString& path, const Handover& handover, int waitMilliseconds)
{
    if (!SocketDirectory::isTrusted(QFileInfo(path).absolutePath()))
        return false;
    const QDeadlineTimer deadline(waitMilliseconds);
    QLocalSocket socket;
    if (!LocalSocketServer::connect(socket, path, QIODevice::ReadWrite, deadline))
        return false;
    socket.write(encode(handover));
    // Each pass waits for one thing, the bytes still to send first and then the answer. A complete
    // line already received counts even when the deadline has just passed.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return false;
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(deadline.remainingTime()));
        else
            socket.waitForReadyRead(int(deadline.remainingTime()));
    }
    // True means that the handler has returned, since the answer is sent after it; false does not
    // prove that the handover went unhandled.
    return socket.readLine(maximumLineLength) == acknowledgement;
}

} // namespace AppInstanceChannel

AppInstanceServer::AppInstanceServer(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QLocalServer::newConnection, this, &AppInstanceServer::accept);
}

bool AppInstanceServer::listen(const QString& path, const SingleInstanceLock& lock, QString* error)
{
    return LocalSocketServer::listen(m_server, path, lock, error);
}

void AppInstanceServer::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket = QPointer<QLocalSocket>(socket)] {
            if (!socket)
                return;
            if (!socket->canReadLine()) {
                // 65,536 bytes without a line break may stay, but the break would then make
                // 65,537, which the size check below refuses.
                if (socket->bytesAvailable() > AppInstanceChannel::maximumLineLength)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine();
            socket->disconnect(this); // one handover per connection
            const std::optional<AppInstanceChannel::Handover> handover =
                line.size() <= AppInstanceChannel::maximumLineLength ? AppInstanceChannel::decode(line) : std::nullopt;
            if (!handover) {
                socket->abort();
                return;
            }
            m_handler(*handover);
            socket->write(AppInstanceChannel::acknowledgement);
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // The line may have arrived before readyRead was connected, and no further signal need
        // come for it.
        read();
    }
}
