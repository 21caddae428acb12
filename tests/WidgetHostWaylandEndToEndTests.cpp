#include "ProcessSession.h"
#include "RowName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

// The real widget host in Wayland sessions of the test's own: sway (layer
// shell, no XWayland), mutter (XWayland only, or nothing) and KWin. Sway
// refuses root, so as root every program of the session runs as an
// unprivileged user of the tests'; its files stay in a temporary directory.

namespace {

const char* const sessionUser = "quillo-wayland";
const QColor wallpaper(0x3a, 0x6e, 0xa5);
const QRegularExpression repainted(QStringLiteral("^repainted (\\S+) \\S+ \\S+ buttons=\\d+$"));

bool eventually(const std::function<bool()>& condition, int milliseconds = 30000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// The user the session runs as, created the first time; empty when this
// process is not root and runs the session itself.
std::optional<passwd> sessionAccount()
{
    if (::getuid() != 0)
        return std::nullopt;
    if (!::getpwnam(sessionUser))
        QProcess::execute(QStringLiteral("useradd"),
                          {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                           QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                           QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(sessionUser)});
    const passwd* account = ::getpwnam(sessionUser);
    return account ? std::optional<passwd>(*account) : std::nullopt;
}

// A Wayland session's world: the user's home, XDG and runtime directories
// under a temporary directory, and the way to run its programs as that user.
class WaylandWorld {
public:
    WaylandWorld() : m_account(sessionAccount())
    {
        QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                                 QFile::ExeOther);
        for (const char* name : {"home", "home/data", "home/config", "home/cache", "run", "shots"})
            ownedDirectory(QString::fromLatin1(name));
        m_environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        m_environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        m_environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("home/data")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/config")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/cache")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        m_environment.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
    }

    [[nodiscard]] bool hasAccount() const { return (m_account && m_owned) || ::getuid() != 0; }
    [[nodiscard]] QString path(const QString& name) const { return m_root.path() + QLatin1Char('/') + name; }
    QProcessEnvironment& environment() { return m_environment; }

    // A file the session's user can read.
    void write(const QString& name, const QByteArray& contents) const
    {
        QFile file(path(name));
        (void)file.open(QIODevice::WriteOnly);
        file.write(contents);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    }

    // The program and its arguments, as the session's user.
    [[nodiscard]] std::pair<QString, QStringList> asUser(const QString& program, const QStringList& arguments) const
    {
        if (!m_account)
            return {program, arguments};
        const QString user = QString::fromLatin1(sessionUser);
        return {QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                            QStringLiteral("--init-groups"), QStringLiteral("--")} +
                    QStringList{program} + arguments};
    }
    [[nodiscard]] std::unique_ptr<ProcessSession> start(const QString& program, const QStringList& arguments) const
    {
        const auto [runner, all] = asUser(program, arguments);
        return std::make_unique<ProcessSession>(runner, all, m_environment);
    }
    // Runs a tool of the session to its end; its standard output.
    [[nodiscard]] QByteArray run(const QString& program, const QStringList& arguments) const
    {
        const auto [runner, all] = asUser(program, arguments);
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(runner, all);
        process.waitForFinished(20000);
        return process.readAllStandardOutput();
    }

private:
    void ownedDirectory(const QString& name)
    {
        QDir().mkpath(path(name));
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m_account)
            m_owned = ::chown(qPrintable(path(name)), m_account->pw_uid, m_account->pw_gid) == 0 && m_owned;
    }

    QTemporaryDir m_root;
    std::optional<passwd> m_account;
    QProcessEnvironment m_environment;
    bool m_owned = true;
};

// The rectangle of the pixels that differ between two screenshots, outside
// `ignored`.
QRect changed(const QImage& before, const QImage& after, const QRect& ignored)
{
    QRect found;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!ignored.contains(x, y) && before.pixel(x, y) != after.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// A sway session: headless, drawn by pixman, no XWayland, a wallpaper by
// swaybg and floating windows where the test puts them.
class SwaySession {
public:
    explicit SwaySession(WaylandWorld& world) : m_world(world)
    {
        world.write(QStringLiteral("sway.conf"),
                    QByteArrayLiteral("xwayland disable\n"
                                      "output * resolution 1280x800 bg #3a6ea5 solid_color\n"
                                      "default_border none\n"
                                      "for_window [app_id=\"foot\"] floating enable, resize set 400 300, "
                                      "move position 1000 120\n"));
        QProcessEnvironment& environment = world.environment();
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        m_sway = world.start(QStringLiteral("sway"), {QStringLiteral("-c"), world.path(QStringLiteral("sway.conf"))});
        const QDir run(world.path(QStringLiteral("run")));
        m_ready = eventually([&] {
            const QStringList ipc = run.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            if (ipc.isEmpty() || !run.exists(QStringLiteral("wayland-1")))
                return false;
            environment.insert(QStringLiteral("SWAYSOCK"), run.filePath(ipc.first()));
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
            return true;
        });
    }

    [[nodiscard]] bool isReady() const { return m_ready; }
    // Ends the compositor alone, as a crash or a logout does.
    void end(int signal) { m_sway->signal(signal); }
    [[nodiscard]] QImage screenshot() const
    {
        const QString file = m_world.path(QStringLiteral("shots/screen.png"));
        QFile::remove(file);
        (void)m_world.run(QStringLiteral("grim"), {file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    // Where the window of `appId` is, when there is one.
    [[nodiscard]] QRect windowOf(const QString& appId) const
    {
        const QJsonObject tree =
            QJsonDocument::fromJson(
                m_world.run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")}))
                .object();
        return find(tree, appId);
    }

private:
    static QRect find(const QJsonObject& node, const QString& appId)
    {
        if (node.value(QLatin1String("app_id")).toString() == appId) {
            const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
            return {rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
                    rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt()};
        }
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
                if (const QRect found = find(child.toObject(), appId); !found.isNull())
                    return found;
        return {};
    }

    WaylandWorld& m_world;
    std::unique_ptr<ProcessSession> m_sway;
    bool m_ready = false;
};

// The kept-alive virtual pointer of a headless wlroots session.
class Pointer {
public:
    explicit Pointer(const WaylandWorld& world)
        : m_program(
              world.start(QStringLiteral(VIRTUAL_POINTER_PROGRAM), {QStringLiteral("1280"), QStringLiteral("800")}))
    {
        m_ready = m_program->next(QRegularExpression(QStringLiteral("^ready$"))).hasMatch();
    }
    [[nodiscard]] bool isReady() const { return m_ready; }
    bool send(const QString& command)
    {
        m_program->write(command.toUtf8() + '\n');
        return m_program->next(QRegularExpression(QStringLiteral("^done$"))).hasMatch();
    }
    bool moveTo(QPoint point) { return send(QStringLiteral("move %1 %2").arg(point.x()).arg(point.y())); }
    bool click(int button, QPoint at)
    {
        return moveTo(at) && send(QStringLiteral("press %1").arg(button)) &&
               send(QStringLiteral("release %1").arg(button));
    }

private:
    std::unique_ptr<ProcessSession> m_program;
    bool m_ready = false;
};

constexpr int leftButton = 0x110;
constexpr int rightButton = 0x111;

std::string transcriptOf(const std::unique_ptr<ProcessSession>& host)
{
    return host ? host->transcript().toStdString() : std::string();
}

// A session, the host in it, and what the person sees and does there.
struct SessionRow {
    const char* name;
    std::function<void(WaylandWorld&)> check;
};

void requireSway()
{
    for (const char* program : {"sway", "swaybg", "grim", "foot", "swaymsg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_FAIL() << program << " is needed (scripts/setup.sh installs it)";
}

void checkSway(WaylandWorld& world)
{
    requireSway();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    SwaySession sway(world);
    ASSERT_TRUE(sway.isReady());
    Pointer pointer(world);
    ASSERT_TRUE(pointer.isReady());
    auto foot = world.start(QStringLiteral("foot"), {QStringLiteral("sleep"), QStringLiteral("600")});
    QRect window;
    ASSERT_TRUE(eventually([&] { return !(window = sway.windowOf(QStringLiteral("foot"))).isNull(); }));
    QImage before;
    ASSERT_TRUE(eventually([&] {
        before = sway.screenshot();
        return !before.isNull() && before.pixelColor(10, 790) == wallpaper &&
               before.pixelColor(window.center()) != wallpaper;
    }));

    auto host = world.start(QStringLiteral(WIDGET_HOST_PROGRAM), {});
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^surface layer-shell$"))).hasMatch())
        << transcriptOf(host);
    const QRegularExpressionMatch painted = host->next(repainted);
    ASSERT_TRUE(painted.hasMatch()) << transcriptOf(host);

    // Drawn over the wallpaper at the top right, under the window, and
    // transparent around its drawing.
    QRect widget;
    QImage screen;
    ASSERT_TRUE(eventually([&] {
        screen = sway.screenshot();
        widget = changed(before, screen, window);
        return !widget.isNull();
    })) << transcriptOf(host);
    EXPECT_GT(widget.left(), 640) << widget.x();
    EXPECT_LT(widget.top(), 200) << widget.y();
    EXPECT_TRUE(widget.intersects(window.adjusted(-40, -40, 0, 0)) || widget.right() < window.left());
    EXPECT_EQ(screen.copy(window), before.copy(window)) << "the window stays over the widget";
    EXPECT_EQ(screen.pixelColor(1278, 2), wallpaper);

    // A right-click opens its menu; a drag moves it.
    const QString id = painted.captured(1);
    const QPoint inside(widget.center().x(), widget.top() + 10);
    ASSERT_TRUE(pointer.click(rightButton, inside));
    EXPECT_TRUE(host->next(QRegularExpression(QStringLiteral("^menu ") + id + QLatin1Char('$'))).hasMatch())
        << transcriptOf(host);
    ASSERT_TRUE(pointer.moveTo(inside) && pointer.send(QStringLiteral("press %1").arg(leftButton)));
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE(pointer.moveTo(inside - QPoint(40 * step, 0)));
    ASSERT_TRUE(pointer.send(QStringLiteral("release %1").arg(leftButton)));
    EXPECT_TRUE(eventually([&] {
        const QRect now = changed(before, sway.screenshot(), window);
        return !now.isNull() && now.right() < widget.left();
    })) << transcriptOf(host);

    // The app is a native window whose app id is its desktop entry's, so the
    // compositor finds its menu entry and icon.
    auto app = world.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo"), {});
    EXPECT_TRUE(eventually([&] { return !sway.windowOf(QStringLiteral("com.tovren.quillo.build")).isNull(); }));
}

QString xprop(const WaylandWorld& world, const QStringList& arguments)
{
    return QString::fromUtf8(world.run(QStringLiteral("xprop"), arguments)).trimmed();
}

// mutter has no layer shell: with XWayland the host's widgets are its X11
// windows, as on GNOME's X11 session; without, it says so and ends.
void checkMutter(WaylandWorld& world, bool withXWayland)
{
    for (const char* program : {"mutter", "Xwayland", "xprop", "dbus-run-session"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_FAIL() << program << " is needed (scripts/setup.sh installs it)";
    QStringList arguments{QStringLiteral("--"),
                          QStringLiteral("mutter"),
                          QStringLiteral("--wayland"),
                          QStringLiteral("--headless"),
                          QStringLiteral("--virtual-monitor"),
                          QStringLiteral("1280x800")};
    if (!withXWayland)
        arguments << QStringLiteral("--no-x11");
    // mutter's child: it tells the test its XWayland and how the host ended.
    arguments << QStringLiteral("--") << QStringLiteral("sh") << QStringLiteral("-c")
              << QStringLiteral("echo \"display $DISPLAY $XAUTHORITY\"; \"$0\" 2>&1; echo \"exit $?\"")
              << QStringLiteral(WIDGET_HOST_PROGRAM);
    auto session = world.start(QStringLiteral("dbus-run-session"), arguments);
    const QRegularExpressionMatch display =
        session->next(QRegularExpression(QStringLiteral("^display ?(\\S*) ?(\\S*)$")));
    ASSERT_TRUE(display.hasMatch()) << transcriptOf(session);
    if (!withXWayland) {
        EXPECT_TRUE(session->next(QRegularExpression(QStringLiteral("^exit 1$"))).hasMatch()) << transcriptOf(session);
        EXPECT_TRUE(session->transcript().contains(QStringLiteral("layer-shell"))) << transcriptOf(session);
        return;
    }
    ASSERT_TRUE(session->next(QRegularExpression(QStringLiteral("^surface xwayland$"))).hasMatch())
        << transcriptOf(session);
    ASSERT_TRUE(session->next(repainted).hasMatch()) << transcriptOf(session);
    world.environment().insert(QStringLiteral("DISPLAY"), display.captured(1));
    world.environment().insert(QStringLiteral("XAUTHORITY"), display.captured(2));
    QString widget;
    ASSERT_TRUE(eventually([&] {
        const QString clients = xprop(world, {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
        const QRegularExpressionMatch found = QRegularExpression(QStringLiteral("(0x[0-9a-f]+)")).match(clients);
        widget = found.captured(1);
        return found.hasMatch();
    })) << transcriptOf(session);
    EXPECT_TRUE(eventually([&] {
        const QString states = xprop(world, {QStringLiteral("-id"), widget, QStringLiteral("_NET_WM_STATE")});
        return states.contains(QLatin1String("_NET_WM_STATE_BELOW")) &&
               states.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")) &&
               states.contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER"));
    })) << xprop(world, {QStringLiteral("-id"), widget}).toStdString();
    EXPECT_EQ(xprop(world, {QStringLiteral("-id"), widget, QStringLiteral("_NET_WM_DESKTOP")}),
              QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
}

// The packaged kwin_wayland carries a file capability; where the container
// withholds it, the program cannot be started at all.
bool kwinIsWithheld()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
    QProcess probe;
    probe.start(program, {QStringLiteral("--version")});
    const bool started = probe.waitForStarted(10000);
    probe.waitForFinished(10000);
    return !started && ::getxattr(qPrintable(program), "security.capability", nullptr, 0) > 0;
}

void checkKwin(WaylandWorld& world)
{
    if (QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")).isEmpty())
        GTEST_FAIL() << "kwin_wayland is needed (scripts/setup.sh installs it)";
    if (kwinIsWithheld())
        GTEST_SKIP() << "kwin_wayland's file capability keeps it from starting in this container";
    auto session =
        world.start(QStringLiteral("dbus-run-session"),
                    {QStringLiteral("--"), QStringLiteral("kwin_wayland"), QStringLiteral("--virtual"),
                     QStringLiteral("--xwayland"), QStringLiteral("--width"), QStringLiteral("1280"),
                     QStringLiteral("--height"), QStringLiteral("800"), QStringLiteral(WIDGET_HOST_PROGRAM)});
    EXPECT_TRUE(session->next(QRegularExpression(QStringLiteral("^surface layer-shell$"))).hasMatch())
        << transcriptOf(session);
    EXPECT_TRUE(session->next(repainted).hasMatch()) << transcriptOf(session);
}

class WaylandSessionEndToEndTest : public ::testing::TestWithParam<SessionRow> {};

TEST_P(WaylandSessionEndToEndTest, TheHostShowsWidgetsTheWayTheSessionAllows)
{
    WaylandWorld world;
    ASSERT_TRUE(world.hasAccount()) << "no unprivileged user for the session";
    GetParam().check(world);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, WaylandSessionEndToEndTest,
    ::testing::Values(SessionRow{"SwayLayerShell", checkSway},
                      SessionRow{"MutterXWayland", [](WaylandWorld& world) { checkMutter(world, true); }},
                      SessionRow{"MutterWithoutXWayland", [](WaylandWorld& world) { checkMutter(world, false); }},
                      SessionRow{"KWinLayerShell", checkKwin}),
    RowNamed());

// How the compositor goes away under the host, and where the host's own
// windows are: on the compositor (Qt's Wayland platform), or on an X server
// that outlives it, so that only the host's layer connection sees the end.
struct CompositorEnd {
    const char* name;
    int signal;
    bool windowsOnX;
};

class WaylandCompositorEndEndToEndTest : public ::testing::TestWithParam<CompositorEnd> {};

// A session program ends with its session: the host does not stay behind
// with nothing to draw on, says why, and its status says it did not end as
// asked.
TEST_P(WaylandCompositorEndEndToEndTest, TheHostEndsWhenItsCompositorDoes)
{
    WaylandWorld world;
    ASSERT_TRUE(world.hasAccount()) << "no unprivileged user for the session";
    requireSway();
    ASSERT_FALSE(HasFatalFailure());
    SwaySession sway(world);
    ASSERT_TRUE(sway.isReady());
    std::unique_ptr<ProcessSession> xServer;
    if (GetParam().windowsOnX) {
        xServer = startXServer(world.environment(), QStringLiteral("800x600x24"));
        ASSERT_TRUE(xServer);
    }
    // Its messages with its output, so that the test reads them.
    auto host = world.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" 2>&1"),
                                                   QStringLiteral(WIDGET_HOST_PROGRAM)});
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^surface layer-shell$"))).hasMatch())
        << transcriptOf(host);
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcriptOf(host);

    sway.end(GetParam().signal);
    EXPECT_TRUE(host->next(QRegularExpression(QStringLiteral("Wayland.*(connection broke|连接已断开)"))).hasMatch())
        << transcriptOf(host);
    const std::optional<int> status = host->exitCode(30000);
    ASSERT_TRUE(status.has_value()) << "the host still runs, or a signal ended it\n" << transcriptOf(host);
    EXPECT_NE(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, WaylandCompositorEndEndToEndTest,
                         ::testing::Values(CompositorEnd{"Quits", SIGTERM, false},
                                           CompositorEnd{"Crashes", SIGKILL, false},
                                           CompositorEnd{"Quits with the windows on X", SIGTERM, true},
                                           CompositorEnd{"Crashes with the windows on X", SIGKILL, true}),
                         RowNamed());

} // namespace
