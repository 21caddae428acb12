/*
 * Both ends of a one-line exchange over a local socket. The sender turns a family into a message
 * and waits for a line; the host parses that message with family() and builds its reply with
 * answer(). Each line ends in a newline, which the parsers require, so a cut-off line is not
 * accepted.
 */
#include "AddWidgetRequest.h"

#include "LocalSocketServer.h"

#include <QLocalSocket>

namespace AddWidgetRequest {

namespace {

constexpr QByteArrayView prefix = "addWidget ";
constexpr QByteArrayView added = "added\n";
constexpr QByteArrayView refused = "refused ";
// The running host may still be loading its plug-in before it listens or
// answers.
constexpr int timeoutMs = 20000;

AddWidgetRequest::Outcome outcome(const QByteArray& line)
{
    if (line == added)
        return {true, {}};
    // "refused no room\n" loses the 8-byte prefix and then the newline, leaving "no room".
    if (line.startsWith(refused) && line.endsWith('\n'))
        return {true, QString::fromUtf8(line.mid(refused.size()).chopped(1))};
    return {};
}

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

QByteArray answer(const QString& refusal)
{
    if (refusal.isEmpty())
        return added.toByteArray();
    // simplified() turns line breaks inside the reason into spaces; otherwise the sender would
    // read only its first line.
    return refused.toByteArray() + refusal.simplified().toUtf8() + '\n';
}

Outcome send(const QString& socketPath, WidgetKit::WidgetFamily family)
{
    QLocalSocket socket;
    const QDeadlineTimer deadline(timeoutMs);
    if (!LocalSocketServer::connect(socket, socketPath, QIODevice::ReadWrite, deadline))
        return {};
    socket.write(message(family));
    // The answer may arrive in pieces, so this waits until a whole line is buffered. Connecting
    // and waiting share one deadline.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        socket.waitForReadyRead(int(deadline.remainingTime()));
    return socket.canReadLine() ? outcome(socket.readLine()) : Outcome{};
}

} // namespace AddWidgetRequest
