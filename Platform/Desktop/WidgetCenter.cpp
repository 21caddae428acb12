#include "WidgetCenter.h"

#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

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
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QDir::tempPath() + QStringLiteral("/quillo-") + QString::number(::getuid());
    return runtime + QStringLiteral("/quillo/widget-host");
}

void WidgetCenter::reloadAllTimelines()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(connectTimeoutMs))
        return;
    socket.write(reloadMessage);
    socket.waitForBytesWritten(writeTimeoutMs);
    socket.disconnectFromServer();
}
