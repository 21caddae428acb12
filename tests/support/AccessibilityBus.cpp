/*
 * Runs a Python script against a session bus of its own, with a new process for each request:
 * start, dump or do. The constructor keeps the bus address only if start succeeds, so an empty
 * address is how isRunning() tells of failure. Programs under test and the script reach the same
 * bus through join().
 */
#include "AccessibilityBus.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int waitLimit = 60000; // milliseconds; the script waits 30 s for what it needs

} // namespace

AccessibilityBus::AccessibilityBus()
{
    m_daemon = startSessionBus(QProcessEnvironment::systemEnvironment(), &m_address);
    if (!m_daemon)
        return;
    bool started = false;
    (void)run({QStringLiteral("start")}, &started);
    if (!started)
        m_address.clear();
}

void AccessibilityBus::join(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // An inherited value would send the program to the desktop's accessibility bus instead of this
    // one.
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
}

QByteArray AccessibilityBus::run(const QStringList& arguments, bool* ok) const
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    join(environment);
    script.setProcessEnvironment(environment);
    // Errors go to the test's own output, so standard output holds only what the callers parse.
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(ATSPI_SCRIPT)} + arguments);
    const bool finished = script.waitForFinished(waitLimit);
    if (!finished) {
        script.kill();
        // Waits for the killed process to end before its output is read and the QProcess is
        // destroyed.
        script.waitForFinished();
    }
    *ok = finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    return script.readAllStandardOutput();
}

QStringList AccessibilityBus::tree(const QString& app, const QString& until) const
{
    QStringList arguments{QStringLiteral("dump"), app};
    if (!until.isEmpty())
        arguments << QStringLiteral("--until") << until;
    bool ok = false;
    const QByteArray output = run(arguments, &ok);
    return ok ? QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList{};
}

bool AccessibilityBus::act(const QString& app, const QString& node, const QString& action) const
{
    bool ok = false;
    (void)run({QStringLiteral("do"), app, node, action}, &ok);
    return ok;
}

QStringList accessibleNodes(const QStringList& tree, int fields)
{
    QStringList nodes;
    // With fields = 2, "  button|OK|0,0,80,20" becomes "button|OK".
    for (const QString& line : tree)
        nodes.append(line.trimmed().section(QLatin1Char('|'), 0, fields - 1));
    return nodes;
}
