#include "ProcessSession.h"

#include <QFileInfo>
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
    m_group = m_process.processId();
}

ProcessSession::~ProcessSession()
{
    // The program may have ended already, what it started not.
    if (m_group > 0)
        ::kill(pid_t(-m_group), SIGTERM);
    if (!m_process.waitForFinished(5000) && m_group > 0)
        ::kill(pid_t(-m_group), SIGKILL);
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

void ProcessSession::signal(int signal)
{
    if (const qint64 pid = m_process.processId(); pid > 0)
        ::kill(pid_t(pid), signal);
}

std::optional<int> ProcessSession::exitCode(int waitMilliseconds)
{
    if (!QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, waitMilliseconds))
        return std::nullopt;
    if (m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

std::unique_ptr<ProcessSession> startXServer(QProcessEnvironment& environment, const QString& screen)
{
    // Displays of their own, away from the low numbers that servers choosing
    // for themselves take (-displayfd counts from 0, xvfb-run from 99): a
    // client of another test that still names a display that just ended
    // would otherwise reach this server. A number taken meanwhile makes the
    // server end at once, and the next is tried.
    constexpr int first = 300;
    constexpr int count = 600;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int number = first + int((quint64(::getpid()) * 7 + quint64(attempt) * 37) % count);
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
            QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        auto server = std::make_unique<ProcessSession>(
            QStringLiteral("Xvfb"),
            // Without -noreset the server starts over whenever its last client
            // leaves, and a client connecting just then (a window manager
            // after a first xprop) loses its connection.
            QStringList{QLatin1Char(':') + QString::number(number), QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-screen"), QStringLiteral("0"), screen},
            environment);
        const QRegularExpressionMatch display = server->next(QRegularExpression(QStringLiteral("^(\\d+)$")), 30000);
        if (!display.hasMatch())
            continue;
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display.captured(1));
        return server;
    }
    return nullptr;
}

std::unique_ptr<ProcessSession> startSessionBus(const QProcessEnvironment& environment, QString* address)
{
    auto daemon = std::make_unique<ProcessSession>(
        QStringLiteral("dbus-daemon"),
        QStringList{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
        environment);
    const QRegularExpressionMatch printed = daemon->next(QRegularExpression(QStringLiteral("^(unix:.*)$")));
    if (!printed.hasMatch())
        return nullptr;
    *address = printed.captured(1);
    return daemon;
}
