/*
 * Builds a private X11 desktop for tests and looks at it through command-line tools. The
 * constructor starts the X server, a session bus where one is needed and the window manager, in
 * that order, then asks for two workspaces and colours the root; when a part does not come up it
 * returns early with the reason in m_failure. The queries start a tool through run, in
 * m_environment, and pick their answers out of its printed text. Changes that the window manager
 * makes in its own time are awaited with eventually.
 */
#include "DesktopSession.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

bool eventually(const std::function<bool()>& condition, int milliseconds)
{
    // The wait keeps handling Qt events and ends as soon as the condition holds, so a long limit
    // costs time just when the condition fails.
    return QTest::qWaitFor(condition, milliseconds);
}

const char* windowManagerProgram(WindowManager manager)
{
    switch (manager) {
    case WindowManager::openbox:
        return "openbox";
    case WindowManager::xfwm4:
        return "xfwm4";
    case WindowManager::kwin:
        return "kwin_x11";
    case WindowManager::mutter:
        return "mutter";
    }
    return "";
}

QString DesktopSession::missingProgram(WindowManager manager)
{
    // The names are looked up in the PATH of the test process. The first one missing is returned,
    // and a null string when each is found.
    for (const char* program : {"Xvfb", "hsetroot", "xprop", "xwininfo", "xmessage", "import", "xdotool", "dbus-daemon",
                                windowManagerProgram(manager)})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QLatin1String(program);
    return {};
}

namespace {

// Each as its desktop starts it, with its compositor where it has one.
QStringList windowManagerArguments(WindowManager manager)
{
    return manager == WindowManager::mutter ? QStringList{QStringLiteral("--x11")} : QStringList{};
}

} // namespace

DesktopSession::DesktopSession(const QProcessEnvironment& base, QColor root, WindowManager manager,
                               const QString& screen)
    : m_environment(base), m_root(root)
{
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // The X tools write window names in UTF-8 only in a UTF-8 locale.
    m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_x = startXServer(m_environment, screen);
    if (!m_x) {
        m_failure = QStringLiteral("Xvfb did not start");
        return;
    }
    // A copy, so that what is set below reaches the window manager but not the tools started by
    // run. It is taken after the server has started, to carry the DISPLAY that m_environment holds
    // by then.
    QProcessEnvironment managerEnvironment = m_environment;
    // No screen reader runs: GTK would start the accessibility bus.
    managerEnvironment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    if (manager == WindowManager::xfwm4) {
        // Its settings come from xfconfd, which the session bus starts.
        QString address;
        m_bus = startSessionBus(m_environment, &address);
        if (!m_bus) {
            m_failure = QStringLiteral("dbus-daemon did not start");
            return;
        }
        managerEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    }
    const QString program = QLatin1String(windowManagerProgram(manager));
    m_windowManager = std::make_unique<ProcessSession>(program, windowManagerArguments(manager), managerEnvironment);
    // A window manager names itself on the root once it manages the screen.
    QString check;
    // check is captured by reference, so after a timeout the message shows xprop's last answer.
    if (!eventually([&] {
            check = property(QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK"));
            return check.contains(QLatin1String("window id"));
        })) {
        m_failure = QStringLiteral("%1 did not start on %2 (xprop: %3)")
                        .arg(program, m_environment.value(QStringLiteral("DISPLAY")), check);
        return;
    }
    // Two at least: mutter keeps an empty one after those in use.
    (void)run(QStringLiteral("xdotool"), {QStringLiteral("set_num_desktops"), QStringLiteral("2")});
    if (!eventually([&] {
            // xprop prints "_NET_NUMBER_OF_DESKTOPS(CARDINAL) = 2", and the part after the equals
            // sign is read as 2. Without the property toInt gives 0 and the wait goes on.
            const QString count = property(QStringLiteral("-root"), QStringLiteral("_NET_NUMBER_OF_DESKTOPS"));
            return count.section(u'=', 1).trimmed().toInt() >= 2;
        })) {
        m_failure = program + QStringLiteral(" keeps one workspace");
        return;
    }
    (void)run(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), root.name()});
    // Set last, so that an early return above leaves isReady false.
    m_ready = true;
}

QByteArray DesktopSession::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    // A tool that hangs is killed after 30 seconds, and one that cannot start gives no output;
    // callers see short or empty text, not an error.
    if (!process.waitForFinished(30000))
        process.kill();
    return process.readAllStandardOutput();
}

QString DesktopSession::property(const QString& window, const QString& name) const
{
    const QStringList target =
        window == QLatin1String("-root") ? QStringList{window} : QStringList{QStringLiteral("-id"), window};
    return QString::fromUtf8(run(QStringLiteral("xprop"), target + QStringList{name})).trimmed();
}

QList<DesktopSession::Client> DesktopSession::clientsBottomFirst() const
{
    QList<Client> clients;
    QString list = property(QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    // xfwm4 writes its stacking list only once it has restacked a window.
    if (!list.contains(u'#'))
        list = property(QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST"));
    const QRegularExpression idPattern(QStringLiteral("0x[0-9a-f]+"));
    // The part after the first # is a list such as "0x1, 0x2"; where there is no # it is empty and
    // no client is found. The order of the ids is kept, which is what makes the result bottom
    // first.
    for (const QRegularExpressionMatch& id : idPattern.globalMatch(list.section(u'#', 1))) {
        const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id.captured()}));
        // A label that the output lacks captures nothing and yields 0, so a window that closed in
        // between gets an empty rectangle. The optional minus sign admits windows placed left of
        // or above the screen.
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

QString DesktopSession::activeWindow() const
{
    // "window id # 0x…", and xfwm4 adds ", 0x0".
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("# (0x[0-9a-f]+)"))
            .match(property(QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")));
    // The id 0x0 stands for no window and is given back as a null string.
    return id.hasMatch() && id.captured(1) != QLatin1String("0x0") ? id.captured(1) : QString();
}

bool DesktopSession::showWorkspace(int index) const
{
    (void)run(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QString::number(index)});
    // The equals sign and the space belong to the comparison, so that index 1 does not match a
    // text ending in 11.
    return eventually([&] {
        return property(QStringLiteral("-root"), QStringLiteral("_NET_CURRENT_DESKTOP"))
            .endsWith(QStringLiteral("= %1").arg(index));
    });
}

QImage DesktopSession::screenshot() const
{
    // png:- makes import write the picture to standard output. If no PNG arrives, fromData gives a
    // null image, which stays null through the conversion.
    return QImage::fromData(run(QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}),
                            "PNG")
        .convertToFormat(QImage::Format_RGB32);
}
