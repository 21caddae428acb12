/*
 * Saves one picture of the window and one of its screen, once, two seconds after the first frame
 * is swapped. The frame signal starts a timer, and the timer calls write(), which reports the
 * result on standard error.
 */
#include "AppScreenshots.h"

#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr int settleMilliseconds = 2000;

void write(QQuickWindow& window, const QString& directory)
{
    QDir().mkpath(directory);
    const QString home = directory + QStringLiteral("/home.png");
    const QString desktop = directory + QStringLiteral("/desktop.png");
    const bool wroteHome = window.grabWindow().save(home);
    // A window without a screen counts as a failed picture and shows as "-" in the report; the
    // other picture is unaffected.
    const bool wroteDesktop = window.screen() && window.screen()->grabWindow(0).save(desktop);
    std::fprintf(stderr, "quillo: screenshots %s: %s, %s\n", qPrintable(directory), wroteHome ? "home.png" : "-",
                 wroteDesktop ? "desktop.png" : "-");
}

} // namespace

void AppScreenshots::scheduleIfAsked(QQuickWindow& window)
{
    const QString directory = qEnvironmentVariable("QUILLO_APP_SCREENSHOTS");
    if (directory.isEmpty())
        return;
    // Frames may be queued from the render thread before the first is seen.
    auto scheduled = std::make_shared<bool>(false);
    // With the window as context the handler runs on the window's thread, so the shared flag needs
    // no lock.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window, directory, scheduled] {
        if (std::exchange(*scheduled, true))
            return;
        QTimer::singleShot(settleMilliseconds, &window, [&window, directory] { write(window, directory); });
    });
}
