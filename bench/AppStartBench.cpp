// From the start of the real app program to its first frame on screen, over
// a folders file of 20 folders and one of 1000, against a bare Qt Quick
// window with one Text
// started, drawn once and ended: start by start, the two alternating (which
// goes first alternates too), so that both see the same machine, on each
// platform the app runs on: offscreen, and xcb on an X server of the
// benchmark's own (Xvfb) when there is one to start.
//
//   build/bin/app-start-bench [STARTS]     (15 of each by default)
//
// Runs in private XDG directories with no session bus; the app says when its
// first frame is swapped (QUILLO_APP_TRACE=1).

#include "FoldersFileWriter.h"
#include "SampleFolders.h"
#include "SharedStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int waitLimitMs = 30'000;

// A folder count and the most the app may take against the bare window.
struct Case {
    int folders;
    double goal;
};
constexpr Case cases[] = {{20, 2.0}, {1000, 2.5}};

// Seconds from starting `program` until it prints "first-frame", or a
// negative number when it never did.
double startToFirstFrame(const QString& program, const QProcessEnvironment& environment)
{
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    app.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, {});
    double seconds = -1;
    while (timer.elapsed() < waitLimitMs && app.state() != QProcess::NotRunning) {
        if (!app.canReadLine() && !app.waitForReadyRead(int(waitLimitMs - timer.elapsed())))
            continue;
        if (app.readLine().trimmed() == "first-frame") {
            seconds = double(timer.nsecsElapsed()) / 1e9;
            break;
        }
    }
    app.kill();
    app.waitForFinished();
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// An X server for the xcb runs, ended with the benchmark; null without Xvfb.
std::unique_ptr<QProcess> startXServer(QProcessEnvironment& environment)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return nullptr;
    auto server = std::make_unique<QProcess>();
    server->start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x900x24")});
    if (!server->waitForReadyRead(waitLimitMs))
        return nullptr;
    const QString display = QString::fromLatin1(server->readLine()).trimmed();
    if (!QRegularExpression(QStringLiteral("^\\d+$")).match(display).hasMatch())
        return nullptr;
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    return server;
}

// The medians, in milliseconds, of `starts` starts of each; false when one
// never drew.
bool measure(const QProcessEnvironment& environment, int starts, double* app, double* bare)
{
    std::vector<double> apps, bares;
    for (int i = 0; i < starts; ++i) {
        const bool appFirst = i % 2 == 0;
        const double first =
            startToFirstFrame(appFirst ? QStringLiteral("quillo") : QStringLiteral("bare-quick-window"), environment);
        const double second =
            startToFirstFrame(appFirst ? QStringLiteral("bare-quick-window") : QStringLiteral("quillo"), environment);
        if (first < 0 || second < 0)
            return false;
        apps.push_back((appFirst ? first : second) * 1000);
        bares.push_back((appFirst ? second : first) * 1000);
    }
    *app = median(apps);
    *bare = median(bares);
    return true;
}

// Private XDG directories under `root` holding `folders` folders, as the
// environment the app runs in; false when they could not be written.
bool prepareHome(const QString& root, int folders, QProcessEnvironment& environment)
{
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(dir));
        environment.insert(QLatin1String(name), dir);
    }
    SharedStore store;
    return FoldersFileWriter(store).save(sampleFolders(folders, 24));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int starts = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLO_APP_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QProcessEnvironment onX = environment;
    const std::unique_ptr<QProcess> server = startXServer(onX);
    onX.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    int failures = 0;
    for (const Case& measured : cases) {
        QTemporaryDir root;
        QProcessEnvironment offscreen = environment, xcb = onX;
        if (!prepareHome(root.path(), measured.folders, offscreen) ||
            !prepareHome(root.path(), measured.folders, xcb)) {
            std::fprintf(stderr, "could not save the folders\n");
            return 1;
        }
        for (const auto& [platform, variables] : {std::pair{"offscreen", offscreen}, std::pair{"xcb", xcb}}) {
            if (QLatin1String(platform) == QLatin1String("xcb") && !server) {
                std::printf("xcb: no X server (Xvfb) to start, not measured\n");
                continue;
            }
            double app = 0, bare = 0;
            if (!measure(variables, starts, &app, &bare)) {
                std::printf("%s: a start drew no first frame\n", platform);
                ++failures;
                continue;
            }
            std::printf("%s, %d starts each, alternating: start to first frame, %d folders: median %.1f ms; a "
                        "bare Qt Quick window: %.1f ms; %.2fx, goal at most %.1fx\n",
                        platform, starts, measured.folders, app, bare, app / bare, measured.goal);
            std::fflush(stdout);
        }
    }
    if (server) {
        server->terminate();
        server->waitForFinished();
    }
    return failures ? 1 : 0;
}
