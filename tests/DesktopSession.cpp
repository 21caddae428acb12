/*
 * Runs a private X server with the openbox window manager and inspects it through command-line
 * tools. The constructor prepares one environment, starts the server, waits for the window manager
 * and paints the root; the queries then run xprop, xwininfo or import in that same environment and
 * parse their output. The session is marked ready only when all of this has been done, and
 * otherwise a failure text tells which step stopped it.
 */
#include "DesktopSession.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

// Qt events keep being processed while waiting, so the condition may depend on them. Gives false
// if it still does not hold when the time is up.
bool eventually(const std::function<bool()>& condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// Returns the first program not found on the PATH, or an empty string when all are present.
QString DesktopSession::missingProgram()
{
    for (const char* program : {"Xvfb", "openbox", "hsetroot", "xprop", "xwininfo", "xmessage", "import"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QLatin1String(program);
    return {};
}

DesktopSession::DesktopSession(const QProcessEnvironment& base, QColor root) : m_environment(base), m_root(root)
{
    // Replaces any session bus address inherited from the base environment, so that programs
    // started here do not reach the user's own bus.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // The X tools write window names in UTF-8 only in a UTF-8 locale.
    m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Comes after the environment is prepared and before anything that needs a display.
    m_x = startXServer(m_environment, QStringLiteral("1280x900x24"));
    if (!m_x) {
        m_failure = QStringLiteral("Xvfb did not start");
        return;
    }
    m_windowManager = std::make_unique<ProcessSession>(QStringLiteral("openbox"), QStringList{}, m_environment);
    // Openbox names itself on the root once it manages the screen.
    QString check;
    // Keeps the last xprop output outside the lambda, so that a timeout can report what was seen.
    if (!eventually([&] {
            check = property(QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK"));
            return check.contains(QLatin1String("window id"));
        })) {
        m_failure = QStringLiteral("openbox did not start on %1 (xprop: %2)")
                        .arg(m_environment.value(QStringLiteral("DISPLAY")), check);
        return;
    }
    (void)run(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), root.name()});
    m_ready = true;
}

QByteArray DesktopSession::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    // A program that hangs is killed after 30 seconds, and whatever it wrote until then is
    // returned. One that cannot start gives an empty result.
    if (!process.waitForFinished(30000))
        process.kill();
    return process.readAllStandardOutput();
}

QString DesktopSession::property(const QString& window, const QString& name) const
{
    // xprop takes the root as a flag of its own, but any other window as an id after -id.
    const QStringList target =
        window == QLatin1String("-root") ? QStringList{window} : QStringList{QStringLiteral("-id"), window};
    return QString::fromUtf8(run(QStringLiteral("xprop"), target + QStringList{name})).trimmed();
}

// The window manager lists its clients from bottom to top, and the loop keeps that order, so the
// last entry is the topmost window.
QList<DesktopSession::Client> DesktopSession::clientsBottomFirst() const
{
    QList<Client> clients;
    const QString list = property(QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    const QRegularExpression idPattern(QStringLiteral("0x[0-9a-f]+"));
    // Ids are searched only after the '#', where xprop writes the values: "window id # 0x1, 0x2"
    // gives two matches.
    for (const QRegularExpressionMatch& id : idPattern.globalMatch(list.section(u'#', 1))) {
        const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id.captured()}));
        // Reads the number after a label in the xwininfo output. A minus sign is allowed, since a
        // window may start left of or above the screen; a missing label gives 0.
        const auto number = [&](const char* label) {
            return QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)"))
                .match(info)
                .captured(1)
                .toInt();
        };
        // xwininfo writes names in the C locale's escapes; xprop writes UTF-8.
        const QString name = QRegularExpression(QStringLiteral("= \"(.*)\"$"))
                                 .match(property(id.captured(), QStringLiteral("_NET_WM_NAME")))
                                 .captured(1);
        clients.append({id.captured(), name,
                        QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                              number("Height"))});
    }
    return clients;
}

QImage DesktopSession::screenshot() const
{
    // "png:-" makes import write the picture to standard output, where run collects it. With no
    // output the result is a null image. The conversion gives callers one pixel format without
    // alpha.
    return QImage::fromData(run(QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}),
                            "PNG")
        .convertToFormat(QImage::Format_RGB32);
}
