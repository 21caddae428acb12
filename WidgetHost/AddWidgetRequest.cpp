#include "AddWidgetRequest.h"

#include "LocalSocketServer.h"

#include <QLocalSocket>

namespace AddWidgetRequest {

namespace {

constexpr QByteArrayView prefix = "addWidget ";
// The running host may still be loading its plug-in before it listens.
constexpr int connectTimeoutMs = 20000;
constexpr int writeTimeoutMs = 1000;

} // namespace

std::optional<WidgetKit::WidgetFamily> familyNamed(const QString& name)
{
    const auto family = WidgetKit::familyNamed(name);
    if (family == WidgetKit::WidgetFamily::systemSmall || family == WidgetKit::WidgetFamily::systemMedium ||
        family == WidgetKit::WidgetFamily::systemLarge)
        return family;
    return std::nullopt;
}

QByteArray message(WidgetKit::WidgetFamily family)
{
    return prefix.toByteArray() + WidgetKit::familyName(family).toLatin1() + '\n';
}

std::optional<WidgetKit::WidgetFamily> family(const QByteArray& line)
{
    if (!line.startsWith(prefix) || !line.endsWith('\n'))
        return std::nullopt;
    return familyNamed(QString::fromLatin1(line.mid(prefix.size()).chopped(1)));
}

bool send(const QString& socketPath, WidgetKit::WidgetFamily family)
{
    QLocalSocket socket;
    if (!LocalSocketServer::connect(socket, socketPath, QIODevice::WriteOnly, QDeadlineTimer(connectTimeoutMs)))
        return false;
    socket.write(message(family));
    const bool written = socket.waitForBytesWritten(writeTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace AddWidgetRequest
