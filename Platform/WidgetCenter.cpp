/*
 * Asks the widget host to reload by sending one message over a local socket. It is best effort:
 * when the directory check or the connection fails, the call returns silently, after a wait
 * bounded by the two timeouts.
 */
#include "WidgetCenter.h"

#include "SocketDirectory.h"

#include <QFileInfo>
#include <QLocalSocket>

namespace {
constexpr int connectTimeoutMs = 200;
constexpr int writeTimeoutMs = 500;
} // namespace

WidgetCenter& WidgetCenter::shared()
{
    static WidgetCenter center;
    return center;
}

QString WidgetCenter::socketPath()
{
    return SocketDirectory::path() + QStringLiteral("/widget-host");
}

void WidgetCenter::reloadAllTimelines()
{
    if (!SocketDirectory::isTrusted(QFileInfo(socketPath()).absolutePath()))
        return;
    QLocalSocket socket;
    socket.connectToServer(socketPath(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(connectTimeoutMs))
        return;
    socket.write(reloadMessage);
    socket.waitForBytesWritten(writeTimeoutMs);
    socket.disconnectFromServer();
}
