#include "ProcessSession.h"

#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <unistd.h>

ProcessSession::ProcessSession(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start(program, arguments);
    m_process.waitForStarted();
}

ProcessSession::~ProcessSession()
{
    const qint64 group = m_process.processId();
    if (group > 0)
        ::kill(pid_t(-group), SIGTERM);
    if (!m_process.waitForFinished(5000) && group > 0)
        ::kill(pid_t(-group), SIGKILL);
    m_process.waitForFinished(5000);
}

QRegularExpressionMatch ProcessSession::next(const QRegularExpression& pattern, int waitMilliseconds)
{
    QRegularExpressionMatch found;
    (void)QTest::qWaitFor(
        [&] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_lines.append(line);
                found = pattern.match(line);
                if (found.hasMatch())
                    return true;
            }
            return m_process.state() == QProcess::NotRunning;
        },
        waitMilliseconds);
    return found;
}

void ProcessSession::write(const QByteArray& bytes)
{
    m_process.write(bytes);
    m_process.waitForBytesWritten(5000);
}

std::unique_ptr<ProcessSession> startXServer(QProcessEnvironment& environment, const QString& screen)
{
    // The server picks a free display itself and says which: tests running
    // at the same time never race for one.
    auto server = std::make_unique<ProcessSession>(
        QStringLiteral("Xvfb"),
        QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen},
        environment);
    const QRegularExpressionMatch display = server->next(QRegularExpression(QStringLiteral("^(\\d+)$")), 30000);
    if (!display.hasMatch())
        return nullptr;
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display.captured(1));
    return server;
}
