// quillo-widget-host: the desktop's widget host for an app bundle's widget plug-in.
//
//   quillo-widget-host [--bundle DIR] [--add small|medium|large]
//       Runs the host: loads the widget plug-in of the app bundle DIR (the
//       PlugIns/*.appex whose Info.plist declares the widget extension point;
//       DIR defaults to this program's app bundle), places the widgets kept
//       in $XDG_DATA_HOME/quillo/widget-host/widgets.json on the desktop and
//       answers the app's reload requests at WidgetCenter::socketPath().
//       One host per user: it holds widget-host.lock in the socket directory
//       (see SingleInstanceLock) while it runs. Exits with status 1 and a
//       message when the plug-in does not load or another host already runs
//       (or is starting). With --add it places one more widget of that size,
//       or hands that to the host already running and exits.
//       It follows the desktop's colour scheme (the XDG desktop portal),
//       its compositor, and shows a tray icon where there is a tray; with
//       no tray it opens the gallery whenever no widget is left, and ends
//       (status 0) when that gallery is closed with none placed. When no
//       screen has room for the widget of --add, it says so (status 1 when
//       a running host took the request). In a Wayland session its
//       widgets are layer surfaces where the compositor offers the layer
//       shell, X11 windows through XWayland elsewhere. Every widget's menu and the tray have the
//       switch "登录时显示小组件" (see LoginStart); an installed host
//       switches it on with its first widget, unless it was set before.
//
//   quillo-widget-host render --folder FILE-OR-ID --family small|medium|large
//                             [--version 26|27] [--storage DIR] [--scale N] [--dark]
//                             [--background] --out FILE.png [--bundle DIR]
//       Draws the first entry of the widget's timeline to a transparent PNG
//       of the family's size × N pixels (N = 2 by default), as the system
//       version draws it unless --version says otherwise. FILE is a folders
//       file copied into a temporary data home for the plug-in, with the
//       "Icons" directory beside it; an ID names a folder of DIR/folders.json,
//       copied the same way, or without --storage of the real storage.
//
// For end-to-end tests and benchmarks:
//   QUILLO_HOST_TRACE=1  prints to standard output, one line each,
//                        "repainted <widget id> <kind> <family> buttons=<n>"
//                        when a widget has painted a new timeline entry with
//                        n buttons, "all-current" when every request so
//                        far has been painted, and "error <widget id> <text>"
//                        when a tap's error is shown to the person,
//                        "scheme dark|light", "compositing on|off",
//                        "backdrop on|off" (a wallpaper published on the
//                        root) when they change, "gallery" when it opens,
//                        "menu <widget id>" when a widget's menu does, and
//                        at start "surface layer-shell|xwayland|x11|offscreen",
//                        how the widgets are shown.
// Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM the host runs offscreen;
// the render command always does unless QT_QPA_PLATFORM is set.

#include "AddWidgetRequest.h"
#include "AppIntentPerformer.h"
#include "Bundle.h"
#include "CommandLine.h"
#include "CompositorWatcher.h"
#include "DesktopBackdrop.h"
#include "DesktopColorScheme.h"
#include "DesktopIdentity.h"
#include "DesktopTray.h"
#include "HostedApp.h"
#include "InstalledApplications.h"
#include "LoginStart.h"
#include "PlacementStore.h"
#include "PluginLoader.h"
#include "RenderCommand.h"
#include "SingleInstanceLock.h"
#include "WaylandDesktop.h"
#include "WidgetAccessibility.h"
#include "WidgetCenter.h"
#include "WidgetHostApplication.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <variant>

namespace {

int terminationSockets[2] = {-1, -1};

void noteTermination(int)
{
    const char byte = 1;
    // A full socket already holds the news.
    [[maybe_unused]] const ssize_t written = ::write(terminationSockets[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the host leaves as it would on
// quit: the reload socket is removed and the widget file is complete.
void quitOnTermination(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminationSockets[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void fail(const QString& message)
{
    std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
}

// The program's path, then its arguments, before Qt has seen them.
QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int render(int argc, char** argv, const QStringList& arguments)
{
    QString error;
    auto options = RenderCommand::parse(arguments.mid(1), &error);
    if (!options) {
        fail(error + QLatin1Char('\n') + QString::fromUtf8(RenderCommand::usage));
        return 1;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (options->bundle.isEmpty())
        options->bundle = Bundle::main().path();
    const QGuiApplication app(argc, argv);
    return RenderCommand::run(*options);
}

// Intents of the app go to its program (started when it is not running);
// the others stay with the plug-in and the host.
std::unique_ptr<IntentPerformer> appIntentPerformer(WidgetKit::WidgetExtension& extension, const HostedApp& hosted)
{
    auto app = std::make_unique<AppIntentClient>(
        AppIntentChannel::socketPath(),
        [program = hosted.program](bool background) {
            return !program.isEmpty() &&
                   QProcess::startDetached(program,
                                           background ? QStringList{QStringLiteral("--background")} : QStringList{});
        },
        QStringLiteral("无法启动 %1，请稍后重试。").arg(hosted.name));
    // A running app takes the link from a second start of its program.
    auto openLink = [hosted](const QString& url) -> WidgetKit::IntentOutcome {
        if (!hosted.program.isEmpty() && QProcess::startDetached(hosted.program, {url}))
            return std::nullopt;
        return QStringLiteral("无法启动 %1，请稍后重试。").arg(hosted.name);
    };
    return std::make_unique<AppIntentPerformer>(
        std::move(app), std::make_unique<ExtensionIntentPerformer>(
                            extension, ExtensionIntentPerformer::ShortcutRunner{}, std::move(openLink)));
}

// Another host runs, or is starting: it takes the widget to add; a plain
// start has nothing to do.
int handToRunningHost(std::optional<WidgetKit::WidgetFamily> add)
{
    if (!add) {
        fail(QStringLiteral("另一个小组件宿主已在运行"));
        return 1;
    }
    const AddWidgetRequest::Outcome outcome = AddWidgetRequest::send(WidgetCenter::socketPath(), *add);
    if (!outcome.answered)
        fail(QStringLiteral("正在运行的小组件宿主没有接收添加小组件的请求"));
    else if (!outcome.refusal.isEmpty())
        fail(outcome.refusal);
    return outcome.answered && outcome.refusal.isEmpty() ? 0 : 1;
}

struct HostOptions {
    QString bundle;
    std::optional<WidgetKit::WidgetFamily> add;
};

// The host's options, or the exit code when it ends here (help, version, a
// bad argument).
std::variant<HostOptions, int> parseHostOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption bundle(QStringLiteral("bundle"), QStringLiteral("用这个 App 包（默认是程序旁边的）"),
                                    QStringLiteral("目录"));
    const QCommandLineOption add(QStringLiteral("add"),
                                 QStringLiteral("再添加一个这个尺寸的小组件（宿主已在运行时交给它，然后退出）"),
                                 QStringLiteral("small|medium|large"));
    const CommandLine::Usage usage{
        QStringLiteral("[选项]"),
        QStringLiteral("在桌面上摆放澄屿的小组件。\n另有 quillo-widget-host render --folder 文件或文件夹ID --family "
                       "small|medium|large …：把小组件画成 PNG（不带其他参数运行时列出它的参数）。")};
    if (const auto ended = CommandLine::parse(parser, arguments, {bundle, add}, usage))
        return *ended;
    const auto misuse = [](const QString& why) {
        fail(QStringLiteral("quillo-widget-host: %1\n用 quillo-widget-host --help 查看用法").arg(why));
        return 2;
    };
    if (!parser.positionalArguments().isEmpty())
        return misuse(QStringLiteral("未知的参数 %1").arg(parser.positionalArguments().first()));
    HostOptions options;
    options.bundle = parser.value(bundle);
    if (parser.isSet(add)) {
        options.add = AddWidgetRequest::familyNamed(parser.value(add));
        if (!options.add)
            return misuse(QStringLiteral("未知的小组件尺寸 %1（可选 small、medium、large）").arg(parser.value(add)));
    }
    return options;
}

// How the widgets reach the screen: layer surfaces of the host's own
// connection where a Wayland compositor offers the layer shell (the rest of
// the host runs on Qt's Wayland platform then), otherwise X11 windows,
// through XWayland in a Wayland session without it.
struct DesktopSurface {
    std::unique_ptr<WaylandDesktop> layerDesktop;
    const char* name = "x11";
};

// Where the gallery, the menus and the dialogs go beside layer surfaces:
// XWayland where there is one (a menu opens where it was asked for), else
// Qt's Wayland platform when it is installed, else nowhere.
QByteArray qtWaylandPlatform()
{
    if (qEnvironmentVariableIsSet("DISPLAY"))
        return "xcb";
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (!platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
        return "wayland";
    return "offscreen";
}

std::optional<DesktopSurface> chooseDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (!platform.isEmpty() && platform != "wayland")
        return DesktopSurface{nullptr, platform == "xcb" ? "x11" : "offscreen"};
    if (!wayland) {
        if (!qEnvironmentVariableIsSet("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return DesktopSurface{nullptr, "offscreen"};
        }
        return DesktopSurface{};
    }
    if (auto desktop = WaylandDesktop::connect()) {
        qputenv("QT_QPA_PLATFORM", qtWaylandPlatform());
        return DesktopSurface{std::move(desktop), "layer-shell"};
    }
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        fail(QStringLiteral(
            "这个 Wayland 会话既没有桌面图层（layer-shell）也没有 XWayland（DISPLAY 未设置）：无法摆放桌面小组件"));
        return std::nullopt;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return DesktopSurface{nullptr, "xwayland"};
}

// The desktop's scheme, its compositor, its wallpaper and its tray, wired to the host; the
// tray, when there is one.
DesktopTray* followDesktop(WidgetHostApplication& widgetHost, QApplication& app, const QString& appProgram)
{
    auto* scheme = new DesktopColorScheme(DesktopColorScheme::sessionBus(), &app);
    const auto schemeOf = [](bool dark) { return dark ? Content::ColorScheme::dark : Content::ColorScheme::light; };
    widgetHost.setColorScheme(schemeOf(scheme->isDark()));
    QObject::connect(scheme, &DesktopColorScheme::changed, &widgetHost,
                     [&widgetHost, schemeOf](bool dark) { widgetHost.setColorScheme(schemeOf(dark)); });
    auto* compositor = new CompositorWatcher(&app);
    widgetHost.setCompositing(compositor->isCompositing());
    QObject::connect(compositor, &CompositorWatcher::compositingChanged, &widgetHost,
                     &WidgetHostApplication::setCompositing);
    auto* backdrop = new DesktopBackdrop(&app);
    widgetHost.setBackdrop(backdrop);
    QObject::connect(backdrop, &DesktopBackdrop::changed, &widgetHost, &WidgetHostApplication::backdropChanged);
    if (!DesktopTray::isAvailable())
        return nullptr;
    auto* tray = new DesktopTray(&app);
    QObject::connect(tray, &DesktopTray::addRequested, &widgetHost, &WidgetHostApplication::showGallery);
    QObject::connect(tray, &DesktopTray::openAppRequested, &app, [appProgram] {
        if (!appProgram.isEmpty())
            QProcess::startDetached(appProgram, {});
    });
    QObject::connect(tray, &DesktopTray::quitRequested, &app, &QCoreApplication::quit);
    return tray;
}

// The switch "登录时显示小组件" in the widgets' menu. An installed host turns
// it on when it first has a widget on the desktop; a build tree's never does.
QAction* offerLoginStart(WidgetHostApplication& widgetHost, QObject* parent)
{
    auto loginStart = std::make_shared<LoginStart>(LoginStart::forProgram(QCoreApplication::applicationFilePath()));
    auto* action = new QAction(QStringLiteral("登录时显示小组件"), parent);
    action->setCheckable(true);
    action->setChecked(loginStart->isOn());
    QObject::connect(action, &QAction::toggled, action, [loginStart, action](bool on) {
        if (!loginStart->setOn(on)) {
            fail(QStringLiteral("无法更改登录时启动：%1").arg(loginStart->entryPath()));
            const QSignalBlocker blocker(action);
            action->setChecked(loginStart->isOn());
        }
    });
    widgetHost.addMenuAction(action);
    if (!Bundle::programsAreInstalled())
        return action;
    const auto firstWidget = [loginStart, action, &widgetHost] {
        if (!widgetHost.widgets().isEmpty() && loginStart->switchOnFirstTime()) {
            const QSignalBlocker blocker(action);
            action->setChecked(true);
        }
    };
    QObject::connect(&widgetHost, &WidgetHostApplication::widgetAdded, action, firstWidget);
    firstWidget();
    return action;
}

int host(int argc, char** argv, const QStringList& arguments)
{
    const auto parsed = parseHostOptions(arguments);
    if (const int* ended = std::get_if<int>(&parsed))
        return *ended;
    const HostOptions* options = &std::get<HostOptions>(parsed);
    const QByteArray platformAsked = qgetenv("QT_QPA_PLATFORM");
    const std::optional<DesktopSurface> surface = chooseDisplay();
    if (!surface)
        return 1;
    QApplication app(argc, argv);
    // The platform chosen was the host's own: what it starts gets the session's.
    if (platformAsked.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    WidgetAccessibility::install();
    app.setQuitOnLastWindowClosed(false);
    // Held until the host ends, after its socket is gone.
    const SingleInstanceLock lock(QStringLiteral("widget-host"));
    if (lock.state() == SingleInstanceLock::State::heldElsewhere)
        return handToRunningHost(options->add);
    if (!lock.isHeld()) {
        fail(lock.failure());
        return 1;
    }
    quitOnTermination(app);
    const Bundle appBundle = options->bundle.isEmpty() ? Bundle::main() : Bundle(options->bundle);
    DesktopIdentity::adopt(QLatin1String(LoginStart::desktopFileId) + QStringLiteral(".desktop"), appBundle);
    const QString pluginBundle = PluginLoader::pluginBundlePath(appBundle.path());
    QString error;
    auto widgetHost = WidgetHostApplication::fromPlugin(PluginLoader::pluginLibraryPath(pluginBundle), pluginBundle,
                                                        PlacementStore::defaultPath(), &error);
    if (!widgetHost || !widgetHost->listen(WidgetCenter::socketPath(), lock, &error)) {
        fail(error);
        return 1;
    }
    const HostedApp hostedApp = HostedApp::read(appBundle, QCoreApplication::applicationDirPath());
    widgetHost->setIntentPerformer(appIntentPerformer(widgetHost->extension(), hostedApp));
    widgetHost->setInstalledApplications(InstalledApplications::all);
    const bool trace = qEnvironmentVariable("QUILLO_HOST_TRACE") == QLatin1String("1");
    widgetHost->setTrace(trace);
    if (trace) {
        std::fputs(qPrintable(QStringLiteral("surface %1\n").arg(QLatin1String(surface->name))), stdout);
        std::fflush(stdout);
    }
    if (surface->layerDesktop) {
        // A session program ends with its session, and says why.
        QObject::connect(surface->layerDesktop.get(), &WaylandDesktop::connectionLost, &app, [](const QString& reason) {
            fail(QStringLiteral("与 Wayland 混成器的连接已断开（%1），小组件宿主退出").arg(reason));
            QCoreApplication::exit(1);
        });
        surface->layerDesktop->startDispatching();
        widgetHost->setLayerDesktop(surface->layerDesktop.get());
    }
    DesktopTray* tray = followDesktop(*widgetHost, app, hostedApp.program);
    widgetHost->start();
    if (QString refusal; options->add && widgetHost->addWidget(*options->add, &refusal).isEmpty())
        fail(refusal);
    // Without a tray an empty desktop would leave no way to add a widget,
    // and with the gallery closed nothing of the host on the screen.
    if (!tray) {
        QObject::connect(widgetHost.get(), &WidgetHostApplication::nothingLeft, &app, [] {
            std::fputs(qPrintable(QStringLiteral("没有小组件，小组件宿主已退出。\n")), stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        widgetHost->setOpenGalleryWhenEmpty(true);
    }
    if (QAction* loginStart = offerLoginStart(*widgetHost, &app); tray)
        tray->addSwitch(loginStart);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = argumentList(argc, argv);
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("render"))
        return render(argc, argv, arguments.mid(1));
    return host(argc, argv, arguments);
}
