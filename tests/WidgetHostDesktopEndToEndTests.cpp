/*
 * Runs the widget host as a process of its own on an X server made for each desktop test, and
 * checks what a person would see there. A test prepares the desktop, the saved placements and
 * folders first, then starts the host and waits for lines of its trace. After that it looks from
 * outside: at the window manager's client list, window properties, screenshots, the saved
 * placements and a log of opened links. Since the host, the window manager and the X server run
 * side by side, states on the screen are polled with eventually() instead of being read once.
 */
#include "DesktopSession.h"
#include "PlacementStore.h"
#include "SlotTaps.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// The real widget host with the real plug-in on a desktop of the test's
// own: an X server, openbox, a coloured root and, for some, picom.

namespace {

const QColor rootColour(0x3a, 0x6e, 0xa5);
// A trace line about one drawn widget, ending in its number of buttons. The third word is the
// widget's size, which other tests match as "small" or "medium".
const QRegularExpression repainted(QStringLiteral("^repainted (\\S+) (\\S+) (\\S+) buttons=\\d+$"));

// A desktop of the test's own with the host on it; the host and the apps
// it starts end with the test.
class DesktopTest : public WithTestEnvironment {
protected:
    void startDesktop(WindowManager manager = WindowManager::openbox,
                      const QString& screen = QStringLiteral("1280x900x24"))
    {
        // Called from SetUp, a failure here stops the test before its body; the programs needed
        // depend on the window manager asked for.
        if (const QString missing = DesktopSession::missingProgram(manager); !missing.isEmpty())
            GTEST_FAIL() << missing.toStdString() << " is needed (scripts/setup.sh installs it)";
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
        base.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
        // Inherited values would lead the host away from this desktop: a platform set for the
        // other tests would replace X11, and WAYLAND_DISPLAY could send windows to the session of
        // whoever runs the tests.
        base.remove(QStringLiteral("QT_QPA_PLATFORM"));
        base.remove(QStringLiteral("QUILLO_BUNDLE_DIR"));
        base.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Has to come before the session is built, because the host gets its environment from that
        // session, and the link opener that writes the log must be part of it.
        logOpenedLinks(base, environment.root() + QStringLiteral("/bin"), opened());
        desktop = std::make_unique<DesktopSession>(base, rootColour, manager, screen);
        ASSERT_TRUE(desktop->isReady()) << desktop->failure().toStdString();
    }
    void TearDown() override
    {
        // The order matters: the host goes first so that it can start nothing more, then the apps
        // it started, and the X server they all draw on last.
        host.reset();
        endAppsOf(qgetenv("XDG_RUNTIME_DIR"));
        desktop.reset();
    }

    void startHost(const QStringList& arguments = {}, const QString& scale = {})
    {
        QProcessEnvironment hostEnvironment = desktop->environment();
        // An empty scale leaves QT_SCALE_FACTOR as the desktop's environment has it.
        if (!scale.isEmpty())
            hostEnvironment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        host = std::make_unique<ProcessSession>(QStringLiteral(WIDGET_HOST_PROGRAM), arguments, hostEnvironment);
    }
    // The host's widgets, as the window manager manages them.
    [[nodiscard]] QList<DesktopSession::Client> widgetWindows() const
    {
        QList<DesktopSession::Client> widgets;
        // Widgets are told from other windows by their title alone, so the gallery, which has
        // another title, is not counted. The order stays bottom first.
        for (const DesktopSession::Client& client : desktop->clientsBottomFirst())
            if (client.name == QStringLiteral("文件夹"))
                widgets.append(client);
        return widgets;
    }
    [[nodiscard]] std::string transcript() const
    {
        // Added to failed expectations: what the host has written so far and where each window is.
        // It also works before a host is started, with the windows only.
        QString clients;
        for (const DesktopSession::Client& client : desktop->clientsBottomFirst())
            clients += QStringLiteral("\nclient %1 \"%2\" at %3,%4")
                           .arg(client.id, client.name)
                           .arg(client.geometry.x())
                           .arg(client.geometry.y());
        return ((host ? host->transcript() : QString()) + clients).toStdString();
    }
    // What the desktop's URL opener was asked to open.
    [[nodiscard]] QString opened() const { return environment.root() + QStringLiteral("/opened.log"); }

    // Declared before `host`, so that on destruction the host goes before the desktop it runs on.
    std::unique_ptr<DesktopSession> desktop;
    std::unique_ptr<ProcessSession> host;
};

class DesktopEndToEndTest : public DesktopTest {
protected:
    void SetUp() override { startDesktop(); }
};

// Whether two pixels look the same: mutter's compositor rounds a blend of a
// fully transparent pixel a step off.
bool alike(QColor a, QColor b)
{
    // Each channel may differ by 2: a red of 100 matches 102 but not 103.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

bool alike(const QImage& a, const QImage& b)
{
    // Without this check a larger `a` would be read past the edge of `b`.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!alike(a.pixelColor(x, y), b.pixelColor(x, y)))
                return false;
    return true;
}

// Whether the widget's window shows drawn content with the desktop's own
// pixels (`desktopAt`) all around it and between its parts: never a black
// rectangle.
bool showsTheDesktopAroundItsContent(const QImage& screen, const QRect& window,
                                     const std::function<QColor(QPoint)>& desktopAt)
{
    // Each pixel of the window counts either as desktop or as drawn. The desktop's colour is asked
    // for at each point, so this works for a plain root and for a wallpaper alike.
    int desktopPixels = 0;
    int drawn = 0;
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            (alike(screen.pixelColor(x, y), desktopAt({x, y})) ? desktopPixels : drawn) += 1;
    const int all = window.width() * window.height();
    const QList<QPoint> corners{window.topLeft() + QPoint(2, 2), window.topRight() + QPoint(-2, 2),
                                window.bottomLeft() + QPoint(2, -2), window.bottomRight() - QPoint(2, 2)};
    const bool cornersAreDesktop = std::all_of(corners.begin(), corners.end(), [&](QPoint corner) {
        return alike(screen.pixelColor(corner), desktopAt(corner));
    });
    // For a window of 170x170, 28900 pixels, more than 20230 have to be desktop and more than 289
    // drawn. The second limit fails a window that shows nothing, the first one that is filled. The
    // corners are checked separately because a filled strip along an edge could stay within the
    // limits.
    return cornersAreDesktop && desktopPixels > all * 7 / 10 && drawn > all / 100;
}

bool showsTheRootAroundItsContent(const QImage& screen, const QRect& window, QColor root)
{
    return showsTheDesktopAroundItsContent(screen, window, [&](QPoint) { return root; });
}

} // namespace

TEST_F(DesktopEndToEndTest, TheRootShowsAroundTheDrawingWithAndWithoutACompositor)
{
    if (QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty())
        GTEST_FAIL() << "picom is needed (scripts/setup.sh installs it)";
    startHost();
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^compositing off$"))).hasMatch()) << transcript();
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcript();
    QList<DesktopSession::Client> widgets;
    // The window manager may list the window only after the host has drawn it. The assignment
    // inside the condition keeps the list from the last try for the lines below.
    ASSERT_TRUE(eventually([&] { return (widgets = widgetWindows()).size() == 1; })) << transcript();
    const QRect window = widgets.first().geometry;
    // Takes a new screenshot on each call, so eventually() sees the screen change.
    const auto showsRoot = [&] { return showsTheRootAroundItsContent(desktop->screenshot(), window, rootColour); };

    EXPECT_TRUE(eventually(showsRoot)) << "without a compositor";

    {
        // Lives only in this block: its end stops picom, and the host then has to report
        // "compositing off" again. The empty configuration keeps settings of the machine out of
        // the test.
        ProcessSession compositor(QStringLiteral("picom"),
                                  {QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--config"),
                                   QStringLiteral("/dev/null"), QStringLiteral("--no-fading-openclose")},
                                  desktop->environment());
        ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^compositing on$"))).hasMatch()) << transcript();
        EXPECT_TRUE(eventually(showsRoot)) << "with picom";
    }
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^compositing off$"))).hasMatch()) << transcript();
    EXPECT_TRUE(eventually(showsRoot)) << "after picom stopped";
}

// Whether the window is cut to a shape of its own (a window no compositor
// blends and no wallpaper backs).
bool isCut(const DesktopSession& desktop, const QString& window)
{
    // xwininfo says "No window shape defined" for a window without a shape. The first text is
    // asked for as well, so that a failed run with no output does not count as uncut or cut by
    // accident: it counts as not cut.
    const QByteArray shape =
        desktop.run(QStringLiteral("xwininfo"), {QStringLiteral("-shape"), QStringLiteral("-id"), window});
    return shape.contains("shape extents") && !shape.contains("No window shape defined");
}

TEST_F(DesktopEndToEndTest, WithoutACompositorAWidgetIsDrawnOverTheWallpaperUnderIt)
{
    // A wallpaper whose every column differs, so that a misplaced copy shows.
    (void)desktop->run(QStringLiteral("hsetroot"),
                       {QStringLiteral("-add"), QStringLiteral("#204080"), QStringLiteral("-add"),
                        QStringLiteral("#e0c060"), QStringLiteral("-gradient"), QStringLiteral("90")});
    // Taken before the host starts, so it is the wallpaper with no widget on it and can be
    // compared pixel by pixel later.
    const QImage wallpaper = desktop->screenshot();
    ASSERT_FALSE(wallpaper.isNull());
    startHost();
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^backdrop on$"))).hasMatch()) << transcript();
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcript();
    QList<DesktopSession::Client> widgets;
    ASSERT_TRUE(eventually([&] { return (widgets = widgetWindows()).size() == 1; })) << transcript();
    const QString id = widgets.first().id;
    const QRect window = widgets.first().geometry;

    // Its corners are the wallpaper's own pixels there; its soft pixels are
    // blends of the drawing and the wallpaper, none cut away.
    const auto showsWallpaper = [&] {
        // The corners are compared exactly, not with alike(), since they should be copies of the
        // wallpaper. The last line makes sure something is drawn, because an empty window would
        // pass the corner check too.
        const QImage screen = desktop->screenshot();
        for (const QPoint corner : {window.topLeft() + QPoint(2, 2), window.bottomRight() - QPoint(2, 2),
                                    window.topRight() + QPoint(-2, 2), window.bottomLeft() + QPoint(2, -2)})
            if (screen.pixelColor(corner) != wallpaper.pixelColor(corner))
                return false;
        return screen.copy(window) != wallpaper.copy(window);
    };
    EXPECT_TRUE(eventually(showsWallpaper)) << transcript();
    // With a wallpaper to draw over, the window stays a full rectangle. A cut shape is what it
    // falls back to at the end of this test.
    EXPECT_FALSE(isCut(*desktop, id));

    // A new wallpaper is followed.
    (void)desktop->run(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), rootColour.name()});
    // The same line as at the start, written again for the new wallpaper; next() is waiting for a
    // later one.
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^backdrop on$"))).hasMatch()) << transcript();
    EXPECT_TRUE(eventually([&] { return showsTheRootAroundItsContent(desktop->screenshot(), window, rootColour); }));

    // Without one, the window is cut to its drawing again.
    for (const char* published : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        (void)desktop->run(QStringLiteral("xprop"),
                           {QStringLiteral("-root"), QStringLiteral("-remove"), QString::fromLatin1(published)});
    // Programs that set a wallpaper publish its pixmap in these two root properties. With both
    // gone the host cannot read the wallpaper any more, although the screen still shows it.
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^backdrop off$"))).hasMatch()) << transcript();
    EXPECT_TRUE(eventually([&] { return isCut(*desktop, id); })) << transcript();
    EXPECT_TRUE(eventually([&] { return showsTheRootAroundItsContent(desktop->screenshot(), window, rootColour); }));
}

// Whether some pixel of the window is at least (or at most) that grey.
bool hasPixel(const QImage& screen, const QRect& window, const std::function<bool(int grey)>& wanted)
{
    // Stops at the first pixel that fits; one is enough, since the limits used are ones the
    // wallpaper itself cannot meet.
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            if (wanted(qGray(screen.pixel(x, y))))
                return true;
    return false;
}

TEST_F(DesktopEndToEndTest, TheWallpaperUnderAWidgetChoosesItsTextColour)
{
    // The desktop's scheme is light (there is no portal): dark text, unless
    // the wallpaper says otherwise.
    (void)desktop->run(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), QStringLiteral("#202428")});
    startHost();
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^backdrop on$"))).hasMatch()) << transcript();
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcript();
    QList<DesktopSession::Client> widgets;
    ASSERT_TRUE(eventually([&] { return (widgets = widgetWindows()).size() == 1; })) << transcript();
    const QRect window = widgets.first().geometry;

    // White glyphs; a light shadow behind black ones never gets this light.
    EXPECT_TRUE(eventually([&] {
        // The wallpaper #202428 has a grey of 35, so a pixel of 245 or more has to come from the
        // widget.
        return hasPixel(desktop->screenshot(), window, [](int grey) { return grey >= 245; });
    })) << transcript();

    (void)desktop->run(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), QStringLiteral("#eeece6")});
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^backdrop on$"))).hasMatch()) << transcript();
    EXPECT_TRUE(eventually([&] {
        // The light wallpaper #eeece6 has a grey of 235, so a pixel of 10 or less can only be dark
        // drawing. This also shows that a running widget changes its colour along with the
        // wallpaper.
        return hasPixel(desktop->screenshot(), window, [](int grey) { return grey <= 10; });
    })) << transcript();
}

TEST_F(DesktopEndToEndTest, AtTwiceTheScaleAWidgetHasTwiceThePixelsAndStillShowsTheRoot)
{
    startHost({}, QStringLiteral("2"));
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcript();
    QList<DesktopSession::Client> widgets;
    ASSERT_TRUE(eventually([&] { return (widgets = widgetWindows()).size() == 1; })) << transcript();

    // A small widget is 170x170 in its own units; the window's geometry is in the pixels of the X
    // server.
    EXPECT_EQ(widgets.first().geometry.size(), QSize(340, 340));
    EXPECT_TRUE(eventually(
        [&] { return showsTheRootAroundItsContent(desktop->screenshot(), widgets.first().geometry, rootColour); }));
}

TEST_F(DesktopEndToEndTest, AWidgetAddedFromTheCommandLineGoesBesideTheFirst)
{
    startHost();
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcript();

    // A second process of the same program. The widget it asks for is drawn by the host already
    // running, which is why the next line waits on `host` and not on `add`.
    ProcessSession add(QStringLiteral(WIDGET_HOST_PROGRAM), {QStringLiteral("--add"), QStringLiteral("medium")},
                       desktop->environment());

    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^repainted \\S+ \\S+ medium "))).hasMatch())
        << transcript();
    QList<DesktopSession::Client> widgets;
    ASSERT_TRUE(eventually([&] { return (widgets = widgetWindows()).size() == 2; })) << transcript();
    EXPECT_FALSE(widgets[0].geometry.intersects(widgets[1].geometry));
    // The first widget is one the host placed itself, as nothing was saved before it started. Both
    // have to be in the file.
    EXPECT_EQ(PlacementStore(PlacementStore::defaultPath()).load().widgets.size(), 2);
}

// Adds widgets of `size` from the command line until the host has no room
// for one; the number placed.
int addUntilFull(const QProcessEnvironment& environment, const QString& size, QString* refusal)
{
    // Has no limit of its own: it ends when an add is refused. If the third is refused, `placed`
    // is 2. -1 means an add hung or crashed, so the count says nothing.
    for (int placed = 0;; ++placed) {
        QProcess add;
        add.setProcessEnvironment(environment);
        add.start(QStringLiteral(WIDGET_HOST_PROGRAM), {QStringLiteral("--add"), size});
        if (!add.waitForFinished(30000) || add.exitStatus() != QProcess::NormalExit) {
            // Ended and waited for here, because a QProcess should not be destroyed while its
            // program runs.
            add.kill();
            add.waitForFinished();
            return -1;
        }
        // A refusal is an exit code other than 0 with the reason on standard error. `refusal` is
        // left alone in the other cases.
        if (add.exitCode() != 0) {
            *refusal = QString::fromUtf8(add.readAllStandardError()).trimmed();
            return placed;
        }
    }
}

TEST_F(DesktopEndToEndTest, WidgetsAddedUntilTheDesktopIsFullNeverCoverEachOther)
{
    startHost();
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcript();

    QString refusal;
    // Large ones go first, so that the small ones afterwards have to find the gaps left between
    // them.
    const int large = addUntilFull(desktop->environment(), QStringLiteral("large"), &refusal);
    ASSERT_GT(large, 0) << transcript();
    EXPECT_EQ(refusal, QStringLiteral("桌面上没有放得下这个小组件的空位。"));
    const int small = addUntilFull(desktop->environment(), QStringLiteral("small"), &refusal);
    // None is a fair result too: the large widgets may leave no gap. Only -1, a failed run, is
    // wrong here.
    ASSERT_GE(small, 0) << transcript();
    EXPECT_EQ(refusal, QStringLiteral("桌面上没有放得下这个小组件的空位。"));

    // The 1 is the widget the host starts with.
    const qsizetype all = 1 + large + small;
    EXPECT_EQ(PlacementStore(PlacementStore::defaultPath()).load().widgets.size(), all);
    QList<DesktopSession::Client> widgets;
    ASSERT_TRUE(eventually([&] { return (widgets = widgetWindows()).size() == all; })) << transcript();
    // Starting j after i looks at each pair once and never compares a widget with itself.
    for (qsizetype i = 0; i < widgets.size(); ++i)
        for (qsizetype j = i + 1; j < widgets.size(); ++j)
            EXPECT_FALSE(widgets[i].geometry.intersects(widgets[j].geometry)) << transcript();
}

TEST_F(DesktopEndToEndTest, WithoutATrayAnEmptyDesktopOpensTheGallery)
{
    // What removing the last widget leaves.
    ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save({}));

    startHost();

    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^gallery$"))).hasMatch()) << transcript();
    // The trace line comes from the host itself; this checks that a window with the gallery's
    // title is really on the screen.
    EXPECT_TRUE(eventually([&] {
        const QList<DesktopSession::Client> clients = desktop->clientsBottomFirst();
        return std::any_of(clients.begin(), clients.end(),
                           [](const auto& client) { return client.name == QStringLiteral("添加小组件"); });
    }));
}

TEST_F(DesktopEndToEndTest, InAWaylandSessionItRunsThroughXWaylandAndWhatItStartsDoesNot)
{
    // The desktop's URL opener says which platform the app that called it had.
    const QString platformLog = environment.root() + QStringLiteral("/platform.log");
    // Writes the value of QT_QPA_PLATFORM, or "none" if it is not set. With "-" and not ":-" in
    // the shell expression, a variable set to nothing gives an empty line and the test notices.
    writeScript(environment.root() + QStringLiteral("/bin/xdg-open"),
                "printf '%s\\n' \"${QT_QPA_PLATFORM-none}\" >> '" + QFile::encodeName(platformLog) + "'");
    QuilloModel folder = QuilloModel::blank(QStringLiteral("打开"));
    folder.slots[0] = targetSlot({}, SlotLaunchKind::url, QStringLiteral("https://example.com/a"));
    ASSERT_TRUE(writeFoldersFile({folder}));
    // A fixed place, so that the point to click can be worked out without asking the window
    // manager.
    const QPoint place(400, 300);
    ASSERT_TRUE(
        PlacementStore(PlacementStore::defaultPath())
            .save({PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemSmall, place)}));
    QProcessEnvironment wayland = desktop->environment();
    // No compositor answers there: a host that tried Wayland would not start.
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-quillo-test-none"));
    wayland.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // Started directly because startHost() takes the desktop's own environment, and this host
    // needs the changed one.
    host = std::make_unique<ProcessSession>(QStringLiteral(WIDGET_HOST_PROGRAM), QStringList{}, wayland);

    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^surface xwayland$"))).hasMatch()) << transcript();
    ASSERT_TRUE(host->next(repainted).hasMatch()) << transcript();
    ASSERT_TRUE(eventually([&] { return widgetWindows().size() == 1; })) << transcript();

    // The app a tap starts is the session's, not forced onto X11 with the host.
    const QPoint at = place + slotCentre(folder, WidgetKit::WidgetFamily::systemSmall, 0);
    (void)desktop->run(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    // Comparing the whole file also shows that the opener ran once.
    EXPECT_TRUE(eventually([&] { return readFileBytes(platformLog) == "none\n"; }))
        << readFileBytes(platformLog).toStdString() << transcript();
}

// The same widget on the desktop of each window manager, while the person
// works in a window of their own.
class OnEveryWindowManager : public DesktopTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    // Takes the place of the fixed openbox desktop: each run of the test gets a desktop under its
    // own window manager.
    void SetUp() override { startDesktop(GetParam()); }

    // Clicks the desktop there.
    void click(QPoint at) const
    {
        (void)desktop->run(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")});
    }
};

TEST_P(OnEveryWindowManager, AWidgetIsBelowOnEveryWorkspaceOutOfTaskListsUnfocusedSeeThroughAndLaunches)
{
    const QPoint place(800, 420);
    // Plays the person's window. It is clicked so that it has the focus before any widget exists,
    // and `work` is then what must still be active afterwards.
    ProcessSession other(QStringLiteral("xmessage"),
                         {QStringLiteral("-geometry"), QStringLiteral("400x200+100+100"), QStringLiteral("普通窗口")},
                         desktop->environment());
    QList<DesktopSession::Client> clients;
    ASSERT_TRUE(eventually([&] { return (clients = desktop->clientsBottomFirst()).size() == 1; })) << transcript();
    const QString work = clients.first().id;
    click(clients.first().geometry.center());
    ASSERT_TRUE(eventually([&] { return desktop->activeWindow() == work; })) << transcript();
    // The desktop as this window manager draws it where the widget will be
    // (mutter and KWin draw their own background over the root).
    const QImage bare = desktop->screenshot();

    QuilloModel folder = QuilloModel::blank(QStringLiteral("打开"));
    folder.slots[0] = targetSlot(QStringLiteral("链接"), SlotLaunchKind::url, QStringLiteral("https://example.com/a"));
    ASSERT_TRUE(writeFoldersFile({folder}));
    ASSERT_TRUE(
        PlacementStore(PlacementStore::defaultPath())
            .save({PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemSmall, place)}));
    startHost();
    // buttons=1 because one slot of the folder is filled; waiting for it means the slot can be
    // clicked.
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^repainted \\S+ \\S+ small buttons=1$"))).hasMatch())
        << transcript();
    QList<DesktopSession::Client> widgets;
    ASSERT_TRUE(eventually([&] { return (widgets = widgetWindows()).size() == 1; })) << transcript();
    const QString widget = widgets.first().id;
    const QRect window = widgets.first().geometry;
    // The window manager must not move the window, for instance by the size of a frame.
    EXPECT_EQ(window.topLeft(), place);

    // Below the person's window, and never given the focus nor asking for it.
    EXPECT_TRUE(eventually([&] {
        const QString states = desktop->property(widget, QStringLiteral("_NET_WM_STATE"));
        return states.contains(QLatin1String("_NET_WM_STATE_BELOW")) &&
               states.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")) &&
               states.contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER")) &&
               !states.contains(QLatin1String("_NET_WM_STATE_DEMANDS_ATTENTION"));
    })) << desktop->property(widget, QStringLiteral("_NET_WM_STATE")).toStdString();
    // 4294967295 is 0xFFFFFFFF, which the window manager hints define as "on all desktops".
    EXPECT_EQ(desktop->property(widget, QStringLiteral("_NET_WM_DESKTOP")),
              QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
    EXPECT_TRUE(desktop->property(widget, QStringLiteral("WM_TRANSIENT_FOR")).contains(QLatin1String("not found")));
    EXPECT_EQ(desktop->activeWindow(), work);
    const QList<DesktopSession::Client> stack = desktop->clientsBottomFirst();
    ASSERT_EQ(stack.size(), 2);
    // The list is bottom first, so the first entry is the lower of the two windows.
    EXPECT_EQ(stack.first().id, widget);

    // Seen through where it draws nothing.
    const auto bareAt = [&](QPoint at) { return bare.pixelColor(at); };
    QImage shown;
    EXPECT_TRUE(eventually([&] {
        // Keeps the last screenshot in `shown`, which is compared with the next workspace at the
        // end.
        shown = desktop->screenshot();
        return showsTheDesktopAroundItsContent(shown, window, bareAt);
    })) << transcript();

    // A tap opens the slot's link and leaves the focus where it was.
    const QPoint slot = slotCentre(folder, WidgetKit::WidgetFamily::systemSmall, 0);
    // slotCentre counts from the widget's corner, so the window's place is added to get a point on
    // the screen.
    click(window.topLeft() + slot);
    // The whole log is compared, so a click that opened the link twice would fail.
    EXPECT_TRUE(eventually([&] { return readFileBytes(opened()) == "https://example.com/a\n"; })) << transcript();
    EXPECT_NE(desktop->activeWindow(), widget);

    // Still there on the next workspace, where the person's window is not.
    ASSERT_TRUE(desktop->showWorkspace(1));
    // Only the part under the widget is compared, since the other window is gone from the rest of
    // the screen. A small difference in colour is allowed for the compositor's rounding.
    EXPECT_TRUE(eventually([&] { return alike(desktop->screenshot().copy(window), shown.copy(window)); }))
        << transcript();
}

INSTANTIATE_TEST_SUITE_P(WidgetHostDesktop, OnEveryWindowManager,
                         ::testing::Values(WindowManager::openbox, WindowManager::xfwm4, WindowManager::kwin,
                                           WindowManager::mutter),
                         [](const auto& row) { return std::string(windowManagerProgram(row.param)); });

// Two monitors side by side on one X screen, as RandR describes them: the
// right one is unplugged and plugged in again.
TEST_F(DesktopTest, AWidgetOfAnUnpluggedScreenStandsInBesideTheOthersAndGoesBackWithIt)
{
    // 2304 is the width of both monitors, 1280 and 1024. The test uses DesktopTest itself because
    // the other fixture would already have started a desktop of the usual size.
    startDesktop(WindowManager::openbox, QStringLiteral("2304x900x24"));
    const auto setMonitor = [&](const char* name, const char* geometry, const char* output) {
        (void)desktop->run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QLatin1String(name),
                                                      QLatin1String(geometry), QLatin1String(output)});
    };
    // xrandr reads this as width/millimetres x height/millimetres + x + y. L covers the left 1280
    // pixels and R starts at 1280; "none" is for a monitor without an output, as the one output
    // belongs to L.
    setMonitor("L", "1280/338x900/254+0+0", "screen");
    setMonitor("R", "1024/271x768/203+1280+0", "none");
    PlacedWidget left =
        PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemSmall, {1086, 24});
    left.screen = QStringLiteral("L");
    PlacedWidget right =
        PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemSmall, {830, 24});
    // The position of a widget counts from the corner of its own screen: 830 on R is 1280 + 830 =
    // 2110 on the whole desktop, as expected below.
    right.screen = QStringLiteral("R");
    ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save({left, right}));
    startHost();
    ASSERT_TRUE(host->next(QRegularExpression(QStringLiteral("^all-current$"))).hasMatch()) << transcript();
    const auto places = [&] {
        QList<QPoint> found;
        for (const DesktopSession::Client& widget : widgetWindows())
            found.append(widget.geometry.topLeft());
        // The client list is in stacking order, which says nothing about places, so the points are
        // sorted from left to right before they are compared.
        std::sort(found.begin(), found.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
        return found;
    };
    const QList<QPoint> together{{1086, 24}, {2110, 24}};
    ASSERT_TRUE(eventually([&] { return places() == together; })) << transcript();

    (void)desktop->run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("R")});
    // Under the other, on the screen that is left.
    const QList<QPoint> apart{{1086, 24}, {1086, 230}};
    EXPECT_TRUE(eventually([&] {
        QList<QPoint> now = places();
        // Both widgets have the same x now, so sorting by x would leave their order open. The
        // upper one ends at 24 + 170 = 194, and the other begins at 230 below it.
        std::sort(now.begin(), now.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
        return now == apart;
    })) << transcript();
    const QList<PlacedWidget> kept = PlacementStore(PlacementStore::defaultPath()).load().widgets;
    ASSERT_EQ(kept.size(), 2);
    // The file still has the place on R and not the temporary one on L. That record is what lets
    // the widget go back when a monitor named R appears again.
    EXPECT_EQ(kept[1].screen, QStringLiteral("R"));
    EXPECT_EQ(kept[1].position, QPoint(830, 24));

    setMonitor("R", "1024/271x768/203+1280+0", "none");
    EXPECT_TRUE(eventually([&] { return places() == together; })) << transcript();
}

TEST(DesktopHelp, WithoutXWaylandAWaylandSessionGetsAReason)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no DISPLAY there is no X server to reach, and the Wayland name below belongs to no
    // compositor, so the host has to give up with a message.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-quillo-test-none"));
    // Not an address Qt can connect to, which keeps this host off the session bus of whoever runs
    // the tests.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(WIDGET_HOST_PROGRAM), {});
    // The host must end by itself; one that kept waiting for a display would fail here after 30
    // seconds.
    ASSERT_TRUE(host.waitForFinished(30000));

    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(host.readAllStandardError()).contains(QStringLiteral("XWayland")));
}

TEST(DesktopHelp, ListsTheOptions)
{
    QProcess help;
    help.start(QStringLiteral(WIDGET_HOST_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(30000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());

    EXPECT_EQ(help.exitCode(), 0);
    // Looks only for how the options are written, so the explanations around them can change
    // freely.
    for (const char* option : {"--add small|medium|large", "--bundle", "render", "--help"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
}
