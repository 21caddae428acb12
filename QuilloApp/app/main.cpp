// quillo: the app.
//
//   quillo [--background] [URL…]
//       One app per user: the app holds app.lock in the socket directory
//       (see SingleInstanceLock) from before it listens until it ends. When
//       another start holds it, running or still starting, this start hands
//       it the URLs (and, without "--background", asks it to show its
//       window) and exits; when the handover is not taken in time it says so
//       and exits with status 1. Otherwise this is the app: run from a build
//       tree, it registers itself with a desktop entry of the build's own
//       (the handler of the configure links only where no installed entry
//       is); an installed app has its installed entry and clears away what
//       older builds left (see DesktopRegistration). It answers intent requests at
//       $XDG_RUNTIME_DIR/quillo/app-intents and later starts at
//       $XDG_RUNTIME_DIR/quillo/app, shows its window unless started with
//       "--background" (how the host starts it for a background intent, and
//       how it takes only shortcut links, until one has to ask whether it
//       may run), then opens the URLs.
// Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM it runs offscreen.
// QUILLO_APP_TRACE=1 prints "first-frame" when the window's first frame is
// on screen, "registered" when its desktop registration is done and
// "configure-request <folder id> <slot index or ->" when a configure request
// is presented, and answers "items" on standard input with where its controls
// are (see AppInspector).
// It follows the desktop's light or dark scheme (the XDG desktop portal).

#include "AppInstanceChannel.h"
#include "AppIntentChannel.h"
#include "AppIntentService.h"
#include "AppServices.h"
#include "AppStoreApplicationSearch.h"
#include "AppWindow.h"
#include "Bundle.h"
#include "CanonicalUuid.h"
#include "CommandLine.h"
#include "DesktopApplicationWorkspace.h"
#include "DesktopColorScheme.h"
#include "DesktopIdentity.h"
#include "DesktopRegistration.h"
#include "DesktopShortcuts.h"
#include "DesktopURLOpener.h"
#include "DialogFileChooser.h"
#include "FolderStore.h"
#include "InstalledApplications.h"
#include "LaunchDiagnostics.h"
#include "LaunchURLBuilder.h"
#include "PhotoLibrary.h"
#include "PortalFileChooser.h"
#include "QuilloApp.h"
#include "SchemePalette.h"
#include "SharedStore.h"
#include "ShortcutFolder.h"
#include "SingleInstanceLock.h"
#include "SlotLauncher.h"
#include "SymbolFont.h"
#include "SystemVersion.h"
#include "WidgetCenter.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace {

void trace(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int handOver(const AppInstanceChannel::Handover& handover)
{
    if (AppInstanceChannel::handOver(AppInstanceChannel::socketPath(), handover))
        return 0;
    std::fputs("quillo: 正在运行的 Quillo 没有接收这次请求\n", stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SymbolFont::preferUncompressed();
    QGuiApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    const bool installed = Bundle::programsAreInstalled();
    DesktopIdentity::adopt(
        QLatin1String(installed ? DesktopRegistration::desktopFileName : DesktopRegistration::buildDesktopFileName),
        Bundle::main());

    QCommandLineParser parser;
    const QCommandLineOption inBackground(QStringLiteral("background"),
                                          QStringLiteral("不显示窗口，只处理链接（小组件宿主这样启动它）"));
    parser.addPositionalArgument(QStringLiteral("链接"), QStringLiteral("要打开的链接"), QStringLiteral("[链接…]"));
    if (const auto ended = CommandLine::parse(
            parser, application.arguments(), {inBackground},
            {QStringLiteral("[选项] [链接…]"),
             QStringLiteral("澄屿：编辑桌面小组件的文件夹。每个用户只运行一个；再次启动会把链接交给正在运行的 "
                            "App。链接可以是文件夹的配置链接或快捷指令链接（shortcuts://run-shortcut?name=…）。")}))
        return *ended;
    QStringList arguments = parser.positionalArguments();
    // A file named from here means the same to the running app.
    for (QString& argument : arguments)
        if (QFileInfo(argument).isFile())
            argument = QFileInfo(argument).absoluteFilePath();
    const bool asked = parser.isSet(inBackground);
    // Shortcut links from elsewhere only run shortcuts: no window for them,
    // unless one has to ask first (the app shows it then).
    const bool onlyShortcuts =
        !arguments.isEmpty() && std::all_of(arguments.begin(), arguments.end(), [](const QString& url) {
            return ShortcutFolder::nameInURL(url).has_value();
        });
    const bool background = asked || onlyShortcuts;
    // Held until the app ends, after its sockets are gone.
    const SingleInstanceLock lock(QStringLiteral("app"));
    if (lock.state() == SingleInstanceLock::State::heldElsewhere)
        return handOver({!background, arguments});
    if (!lock.isHeld()) {
        std::fprintf(stderr, "quillo: %s\n", qPrintable(lock.failure()));
        return 1;
    }

    // Listening comes first: a later start connects at once and waits there
    // for the answer.
    QuilloApp* running = nullptr;
    AppInstanceServer instances([&running](const AppInstanceChannel::Handover& received) {
        if (running)
            running->takeOver(received);
    });
    QString error;
    if (!instances.listen(AppInstanceChannel::socketPath(), lock, &error)) {
        std::fprintf(stderr, "quillo: %s\n", qPrintable(error));
        return 1;
    }

    // A build tree's entry never hides the installed one. A window's first
    // frame does not wait for the files.
    const bool tracing = qgetenv("QUILLO_APP_TRACE") == "1";
    const auto registerWithDesktop = [installed, tracing] {
        const QString program = QCoreApplication::applicationFilePath();
        const QString scheme = LaunchURLBuilder::configureScheme();
        const auto failure =
            installed
                ? DesktopRegistration::repairForInstalled(program, scheme)
                : DesktopRegistration::registerBuild(program, scheme, DesktopIdentity::bundleIconFile(Bundle::main()));
        if (failure)
            std::fprintf(stderr, "quillo: not registered with the desktop: %s\n", qPrintable(*failure));
        else if (tracing)
            trace(QStringLiteral("registered"));
    };
    if (background)
        registerWithDesktop();

    // Before the screens load, so that the first frame has the desktop's scheme.
    DesktopColorScheme scheme(DesktopColorScheme::sessionBus());
    SchemePalette::follow(scheme);
    // The services, made once and handed to the screens.
    SharedStore store;
    DesktopURLOpener urls;
    DesktopApplicationWorkspace workspace;
    DesktopShortcuts shortcuts;
    const SystemVersion system = SystemVersion::current();
    SlotLauncher launcher(urls, workspace, shortcuts, system,
                          [](const QString& stage, bool startedInBackground, bool usedForegroundFallback) {
                              LaunchDiagnostics::record(stage, startedInBackground, usedForegroundFallback);
                          });
    PhotoLibrary photos;
    // The dialog, over the app's window, only where the portal is not.
    DialogFileChooser dialogs([&running]() -> QQuickView* { return &running->window(); });
    PortalFileChooser files(DesktopColorScheme::sessionBus(), dialogs);
    WidgetCenter widgets;
    FolderStore folders(store, &widgets);
    AppStoreApplicationSearch appStore;
    QuilloApp app(AppServices{folders, appStore, launcher, urls, photos, files, widgets, InstalledApplications::all,
                              shortcuts, system});
    running = &app;
    if (tracing) {
        // From the render thread, as the frame goes out.
        QObject::connect(
            &app, &QuilloApp::firstFrameSwapped, &app, [] { trace(QStringLiteral("first-frame")); },
            Qt::DirectConnection);
        QObject::connect(&app.content(), &ContentModel::requestPresented, [](const ConfigureRequest& request) {
            trace(QStringLiteral("configure-request %1 %2")
                      .arg(CanonicalUuid::toString(request.folderID),
                           request.slotIndex ? QString::number(*request.slotIndex) : QStringLiteral("-")));
        });
    }

    const AppIntentService::BringForward bringForward = [&app](auto done) {
        app.bringForward();
        done(std::nullopt);
    };
    AppIntentServer intents([&](const AppIntentChannel::Request& request, auto reply) {
        AppIntentService::perform(store, request, launcher, bringForward, std::move(reply));
    });
    if (!intents.listen(AppIntentChannel::socketPath(), lock, &error)) {
        std::fprintf(stderr, "quillo: %s\n", qPrintable(error));
        return 1;
    }

    if (!background) {
        QObject::connect(&app, &QuilloApp::firstFrameSwapped, &app, registerWithDesktop,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        app.show();
    }
    for (const QString& url : arguments)
        app.openURL(url);
    return application.exec();
}
