// From the start of the real app program to its first frame on screen, over
// a folders file of 20 folders, against a bare Qt Quick window with one Text
// started, drawn once and ended in the same run; the median of the
// repetitions of each, run alternately.
//
//   build/bin/app-start-bench [--benchmark_repetitions=N]
//
// Runs in private XDG directories and offscreen; the app says when its first
// frame is swapped (QUILLO_APP_TRACE=1).

#include "FoldersFileWriter.h"
#include "MedianReporter.h"
#include "SampleFolders.h"
#include "SharedStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int folderCount = 20;
constexpr int waitLimitMs = 30'000;

QProcessEnvironment appEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUILLO_APP_TRACE"), QStringLiteral("1"));
    return environment;
}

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

void timeStarts(benchmark::State& state, const QString& program)
{
    const QProcessEnvironment environment = appEnvironment();
    for (auto _ : state) {
        const double seconds = startToFirstFrame(program, environment);
        if (seconds < 0) {
            state.SkipWithError("no first frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void appStart(benchmark::State& state)
{
    timeStarts(state, QStringLiteral("quillo"));
    state.counters["folders"] = folderCount;
}

void bareWindowStart(benchmark::State& state)
{
    timeStarts(state, QStringLiteral("bare-quick-window"));
}

// Both in the same run, so that both see the same machine.
BENCHMARK(appStart)->UseManualTime()->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond);
BENCHMARK(bareWindowStart)->UseManualTime()->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = root.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(dir));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SharedStore store;
    if (!FoldersFileWriter(store).save(sampleFolders(folderCount, 24))) {
        std::fprintf(stderr, "could not save the folders\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double quillo = reporter.realTime("appStart", "iterations:1/repeats:15/manual_time");
    const double bare = reporter.realTime("bareWindowStart", "iterations:1/repeats:15/manual_time");
    if (quillo > 0 && bare > 0)
        std::printf("\nstart to first frame, %d folders: median %.1f ms; a bare Qt Quick window: %.1f ms; "
                    "%.2fx, goal at most 2x\n",
                    folderCount, quillo, bare, quillo / bare);
    benchmark::Shutdown();
    return 0;
}
