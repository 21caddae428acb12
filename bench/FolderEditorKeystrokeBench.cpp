// From a keystroke into the folder editor's name field to the next frame on
// screen with the preview repainted, for a folder of 36 named slots shown as
// the large widget (6 × 6, names under the icons). Each repetition is one
// keystroke: a letter and a backspace by turns, so the name stays short.
//
//   build/bin/folder-editor-keystroke-bench
//
// Runs in private XDG directories and offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "AppStoreApplicationSearch.h"
#include "DesktopApplicationWorkspace.h"
#include "DesktopShortcuts.h"
#include "DesktopFakes.h"
#include "DesktopURLOpener.h"
#include "FolderEditorWindow.h"
#include "FolderStore.h"
#include "MedianReporter.h"
#include "PaintedContentItem.h"
#include "PhotoLibrary.h"
#include "SharedStore.h"
#include "SlotLauncher.h"
#include "WidgetCenter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Measures one live editor window again and again. main sets the private directories and the
// platform, creates the application, then builds the Screen that every repetition shares, so setup
// cost stays out of the timings. Each benchmark run sends one key press and release to the name
// field, pumps events until a frame follows the preview's change, and hands the elapsed time to
// the library as manual time. main then reads the median back from the reporter and prints it.
constexpr int repetitions = 60;

QuilloModel namedFolder()
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
    folder.showNames = true;
    const QStringList symbols{QStringLiteral("message.fill"), QStringLiteral("creditcard.fill"),
                              QStringLiteral("bag.fill"),     QStringLiteral("map.fill"),
                              QStringLiteral("photo.fill"),   QStringLiteral("gearshape.fill")};
    // The six symbols repeat around the slots while the names keep counting: index 6 gets the
    // first symbol again but is labelled with 7.
    for (int i = 0; i < folder.slots.size(); ++i) {
        folder.slots[i].displayName = QStringLiteral("应用 %1").arg(i + 1);
        folder.slots[i].symbolName = symbols[i % symbols.size()];
    }
    return folder;
}

// The editor on screen with its name field focused, over the app's services.
struct Screen {
    // Members are built in declaration order and destroyed in reverse, so whatever is passed to a
    // later member must stay above it: widgets before store, and the services before model and
    // window.
    SharedStore shared;
    DesktopURLOpener urls;
    DesktopApplicationWorkspace workspace;
    DesktopShortcuts shortcuts;
    SlotLauncher launcher{urls, workspace, shortcuts, SystemVersion::current(), {}};
    PhotoLibrary photos;
    FakeFileChooser files;
    WidgetCenter widgets;
    FolderStore store{shared, &widgets};
    AppStoreApplicationSearch appStore;
    FolderEditorModel model{AppServices{store, appStore, launcher, urls, photos, files, widgets, InstalledApplications::all,
                                        shortcuts, SystemVersion::current()},
                            namedFolder(), false, std::nullopt};
    FolderEditorWindow window{model, photos};
    QQuickItem* field = nullptr;
    PaintedContentItem* preview = nullptr;

    bool show()
    {
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (!window.isExposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QQuickItem* root = window.rootObject();
        if (!root)
            return false;
        model.setWidgetSize(FolderWidgetSize::large);
        field = root->findChild<QQuickItem*>(QStringLiteral("nameField"));
        preview = root->findChild<PaintedContentItem*>(QStringLiteral("preview"));
        if (!field || !preview)
            return false;
        field->forceActiveFocus();
        // Handles what the resize and the focus change queued before any timing starts, for at
        // most about 200 ms.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return field->hasActiveFocus();
    }

    // Milliseconds from the key press to the swap of the frame that holds
    // the new preview; a negative value when no such frame came.
    double keystroke(bool letter)
    {
        // Both flags live on this stack frame and the lambdas capture them by reference, so the
        // connections must be cut before returning.
        bool contentSet = false;
        bool swapped = false;
        const auto onContent =
            QObject::connect(preview, &PaintedContentItem::contentChanged, [&] { contentSet = true; });
        // A swap counts only once the content has changed. For the order swap, change, swap, the
        // first leaves the flag false and the second sets it.
        const auto onFrame = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = contentSet; });
        const Qt::Key key = letter ? Qt::Key_A : Qt::Key_Backspace;
        const QString text = letter ? QStringLiteral("a") : QStringLiteral("\b");

        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        // sendEvent delivers synchronously, so the preview may change before this call returns;
        // the connections and the timer have to be in place already.
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
        while (!swapped && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double milliseconds = swapped ? double(timer.nsecsElapsed()) / 1e6 : -1;

        QObject::disconnect(onContent);
        QObject::disconnect(onFrame);
        return milliseconds;
    }
};

std::unique_ptr<Screen> screen;

void keystrokeToFrame(benchmark::State& state)
{
    // Static because each repetition calls this function afresh for one iteration; a plain local
    // would restart at true and type only letters.
    static bool letter = true;
    for (auto _ : state) {
        const double milliseconds = screen->keystroke(letter);
        letter = !letter;
        if (milliseconds < 0) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("no frame with the new preview");
            break;
        }
        // The library expects seconds: 16 ms is passed as 0.016.
        state.SetIterationTime(milliseconds / 1000);
    }
    state.counters["nameLength"] = double(screen->model.name().size());
}

BENCHMARK(keystrokeToFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = root.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(dir);
        qputenv(name, QFile::encodeName(dir));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The graphics API has to be chosen before the first Quick window is created.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    screen = std::make_unique<Screen>();
    if (!screen->show()) {
        std::fprintf(stderr, "the folder editor did not come up with its name field focused\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The run name must mirror the registration above; changing its iterations, repetitions or
    // manual timing changes the string to look up.
    const double median =
        reporter.realTime("keystrokeToFrame", "iterations:1/repeats:" + std::to_string(repetitions) + "/manual_time");
    if (median > 0)
        std::printf("\nkeystroke to the frame with the new preview: median %.2f ms of %d keystrokes; goal 16 ms\n",
                    median, repetitions);
    benchmark::Shutdown();
    // The global would otherwise outlive main's locals, and the window must be destroyed while the
    // QGuiApplication still exists.
    screen.reset();
    return 0;
}
