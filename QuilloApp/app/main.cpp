// quillo: the app. For now it performs the intents that the widget host
// hands over (tapping a widget); its screens come with the app's shell.
//
//   quillo [--background]
//       Answers intent requests at $XDG_RUNTIME_DIR/quillo/app-intents.
//       "--background" is how the host starts it for an intent that begins
//       in the background: no window. A second start while one runs exits
//       at once; the running one keeps answering.
// Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM it runs offscreen.

#include "AppIntentChannel.h"
#include "AppIntentService.h"
#include "LocalSocketServer.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    // Until the app has a window of its own, coming forward is granted at
    // once: on this desktop a process in the background may open URLs too.
    const AppIntentService::BringForward bringForward = [](auto done) { done(std::nullopt); };
    AppIntentServer server([&](const AppIntentChannel::Request& request, auto reply) {
        AppIntentService::perform(request, bringForward, std::move(reply));
    });
    QString error;
    if (!server.listen(AppIntentChannel::socketPath(), &error)) {
        if (LocalSocketServer::someoneAnswers(AppIntentChannel::socketPath()))
            return 0; // the running app answers
        std::fprintf(stderr, "quillo: %s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
