/*
 * Writes, parses and sends the one-line request for a new widget. Both the command-line name and
 * the received line pass through familyNamed here, so they accept the same three sizes.
 */
#include "AddWidgetRequest.h"

#include <QLocalSocket>

namespace AddWidgetRequest {

namespace {

constexpr QByteArrayView prefix = "addWidget ";
constexpr int connectTimeoutMs = 1000;
constexpr int writeTimeoutMs = 1000;

} // namespace

std::optional<WidgetKit::WidgetFamily> familyNamed(const QString& name)
{
    // WidgetKit may know further families; those are turned down here.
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
    // Drops the prefix and the newline: "addWidget small\n" leaves "small".
    return familyNamed(QString::fromLatin1(line.mid(prefix.size()).chopped(1)));
}

bool send(const QString& socketPath, WidgetKit::WidgetFamily family)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath, QIODevice::WriteOnly);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(message(family));
    // True means the bytes went out, not that the host placed a widget. With the connect wait, a
    // call can block for about two seconds.
    const bool written = socket.waitForBytesWritten(writeTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace AddWidgetRequest
