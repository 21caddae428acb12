// widget-host: the desktop's widget host for an app bundle's widget plug-in.
//
//   widget-host [--bundle DIR]
//       Runs the host: loads the widget plug-in of the app bundle DIR (the
//       PlugIns/*.appex whose Info.plist declares the widget extension point;
//       DIR defaults to this program's app bundle), places the widgets kept
//       in $XDG_DATA_HOME/quillo/widget-host/widgets.json on the desktop and
//       answers the app's reload requests at WidgetCenter::socketPath().
//       Exits with status 1 and a message when the plug-in does not load or
//       another host already runs. Every widget's menu has the switch
//       "登录时显示小组件" (see LoginStart); an installed host switches it on
//       with its first widget, unless it was set before.
//
//   widget-host render --folder FILE-OR-ID --family small|medium|large
//                      [--version 26|27] [--storage DIR] [--scale N] [--dark]
//                      [--background] --out FILE.png [--bundle DIR]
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
//                        when a tap's error is shown to the person.
// Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM the host runs offscreen;
// the render command always does unless QT_QPA_PLATFORM is set.

#include "AppIntentPerformer.h"
#include "Bundle.h"
#include "HostedApp.h"
#include "LoginStart.h"
#include "PlacementStore.h"
#include "PluginLoader.h"
#include "RenderCommand.h"
#include "WidgetCenter.h"
#include "WidgetHostApplication.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int terminationSockets[2] = {-1, -1};

void noteTermination(int)
{
    const char byte = 1;
    (void)::write(terminationSockets[1], &byte, 1);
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

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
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
    return std::make_unique<AppIntentPerformer>(std::move(app), std::make_unique<ExtensionIntentPerformer>(extension));
}

// The switch "登录时显示小组件" in the widgets' menu. An installed host turns
// it on when it first has a widget on the desktop; a build tree's never does.
void offerLoginStart(WidgetHostApplication& widgetHost, QObject* parent)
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
        return;
    const auto firstWidget = [loginStart, action, &widgetHost] {
        if (!widgetHost.widgets().isEmpty() && loginStart->switchOnFirstTime()) {
            const QSignalBlocker blocker(action);
            action->setChecked(true);
        }
    };
    QObject::connect(&widgetHost, &WidgetHostApplication::widgetAdded, action, firstWidget);
    firstWidget();
}

int host(int argc, char** argv, const QStringList& arguments)
{
    QString bundle;
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--bundle")) {
        bundle = arguments[1];
    } else if (!arguments.isEmpty()) {
        fail(QStringLiteral("未知的参数 %1\n用法：widget-host [--bundle 目录] | widget-host render …")
                 .arg(arguments.join(u' ')));
        return 1;
    }
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    quitOnTermination(app);
    const Bundle appBundle = bundle.isEmpty() ? Bundle::main() : Bundle(bundle);
    const QString pluginBundle = PluginLoader::pluginBundlePath(appBundle.path());
    QString error;
    auto widgetHost = WidgetHostApplication::fromPlugin(PluginLoader::pluginLibraryPath(pluginBundle), pluginBundle,
                                                        PlacementStore::defaultPath(), &error);
    if (!widgetHost || !widgetHost->listen(WidgetCenter::socketPath(), &error)) {
        fail(error);
        return 1;
    }
    widgetHost->setIntentPerformer(appIntentPerformer(
        widgetHost->extension(), HostedApp::read(appBundle, QCoreApplication::applicationDirPath())));
    widgetHost->setTrace(qEnvironmentVariable("QUILLO_HOST_TRACE") == QLatin1String("1"));
    widgetHost->start();
    offerLoginStart(*widgetHost, &app);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = argumentList(argc, argv);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("render"))
        return render(argc, argv, arguments);
    return host(argc, argv, arguments);
}
