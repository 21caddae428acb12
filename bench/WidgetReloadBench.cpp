// From a successful save of the folders file to the moment every one of the
// placed large widgets (grid 8 × 8, 64 slots, each with an imported icon)
// has painted the new content, in one process with the real plug-in; the
// time from the host's start to their first drawing; the memory that loading
// the plug-in and drawing those widgets adds to the host, after the first
// drawing, after 100 and 1000 rounds and after the last; and how often the
// folders file was decoded for it.
//
//   build/bin/widget-reload-bench [ROUNDS] [WIDGETS]     (21 rounds, 10 widgets)
//
// Runs in private XDG directories and offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "AppGroup.h"
#include "Bundle.h"
#include "FolderDecodeCounter.h"
#include "FoldersFileWriter.h"
#include "IconFileName.h"
#include "PlacedWidget.h"
#include "PlacementStore.h"
#include "PluginLoader.h"
#include "SharedStore.h"
#include "SingleInstanceLock.h"
#include "WidgetCenter.h"
#include "WidgetHostApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr int slotCount = 64;
// Rounds after which the memory is told, besides the last.
constexpr int memoryRounds[] = {100, 1000};

// Resident memory of this process in kB, from /proc: "VmRSS" for all of it,
// "RssAnon" for what is not a mapped file (fonts and libraries are).
long residentKilobytes(const QByteArray& field = "VmRSS")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return 0;
}

// A 240 × 240 icon as the icon store writes them, different for each slot.
void writeIcon(const QString& path, int seed)
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 180, 230));
    QPainter painter(&image);
    painter.setBrush(QColor::fromHsv((seed * 53 + 120) % 360, 200, 160));
    painter.drawEllipse(QRectF(40, 40, 160, 160).translated(seed % 20, seed % 13));
    painter.end();
    image.save(path, "PNG");
}

QList<QuilloModel> makeFolders(const QString& storage, int widgetCount)
{
    QDir().mkpath(storage + QLatin1Char('/') + QLatin1String(IconFileName::directoryName));
    QList<QuilloModel> folders;
    for (int f = 0; f < widgetCount; ++f) {
        QuilloModel folder = QuilloModel::blank(QStringLiteral("文件夹 %1").arg(f + 1));
        folder.largeLayout = FolderLayout::grid8x8;
        folder.showNames = true;
        folder.normalize();
        for (int s = 0; s < slotCount; ++s) {
            SlotConfig& slot = folder.slots[s];
            const QString file = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
            writeIcon(IconFileName::path(storage, file), f * slotCount + s);
            slot.displayName = QStringLiteral("应用 %1").arg(s + 1);
            slot.iconFileName = file;
            slot.launchKind = SlotLaunchKind::application;
            slot.launchValue = QStringLiteral("org.example.App%1").arg(s);
        }
        folders.append(folder);
    }
    return folders;
}

bool waitFor(WidgetHostApplication& host)
{
    QEventLoop loop;
    QTimer::singleShot(30'000, &loop, [&] { loop.exit(1); });
    QObject::connect(&host, &WidgetHostApplication::allWidgetsCurrent, &loop, [&] { loop.exit(0); });
    return loop.exec() == 0;
}

// Lets the host finish what it does once the widgets are current.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const int widgetCount = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    const QString storage = AppGroup::storageDirectoryURL().value_or(QString());
    QList<QuilloModel> folders = makeFolders(storage, widgetCount);
    SharedStore store;
    if (!FoldersFileWriter(store).save(folders)) {
        std::fprintf(stderr, "could not save the folders in %s\n", qPrintable(storage));
        return 1;
    }

    // Saved icons are older than the file times' tick; the host's decoded
    // pictures are only kept for such files.
    QThread::msleep(1200);

    QList<PlacedWidget> placed;
    for (int i = 0; i < widgetCount; ++i) {
        PlacedWidget widget = PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemLarge,
                                                 QPoint(40 * (i % 10), 20 * i));
        widget.configuration.insert(
            QStringLiteral("folder"),
            WidgetKit::EntityValue{folders[i].id.toString(QUuid::WithoutBraces).toUpper(), folders[i].name});
        placed.append(widget);
    }
    const QString placementFile = root.path() + QStringLiteral("/widgets.json");
    if (!PlacementStore(placementFile).save(placed)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(placementFile));
        return 1;
    }

    const QString pluginBundle = PluginLoader::pluginBundlePath(Bundle::main().path());
    const long before = residentKilobytes();
    const long anonymousBefore = residentKilobytes("RssAnon");
    QString error;
    auto host = WidgetHostApplication::fromPlugin(PluginLoader::pluginLibraryPath(pluginBundle), pluginBundle,
                                                  placementFile, &error);
    const SingleInstanceLock lock(QStringLiteral("widget-host"));
    if (!host || !host->listen(WidgetCenter::socketPath(), lock, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer firstDrawing;
    firstDrawing.start();
    host->start();
    if (!waitFor(*host)) {
        std::fprintf(stderr, "the widgets were never drawn\n");
        return 1;
    }
    const double firstDrawingMilliseconds = firstDrawing.nsecsElapsed() / 1e6;
    settle();
    const long after = residentKilobytes();
    const long anonymousAfter = residentKilobytes("RssAnon");

    std::vector<double> milliseconds;
    std::vector<std::pair<int, long>> memoryAtRound;
    const FolderDecodeCounter decodes;
    WidgetCenter widgets;
    for (int round = 0; round < rounds; ++round) {
        for (QuilloModel& folder : folders)
            folder.slots[0].displayName = QStringLiteral("第 %1 轮").arg(round);
        if (!FoldersFileWriter(store, &widgets).save(folders))
            return 1;
        QElapsedTimer timer;
        timer.start();
        if (!waitFor(*host)) {
            std::fprintf(stderr, "round %d: the widgets did not repaint\n", round);
            return 1;
        }
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        if (std::find(std::begin(memoryRounds), std::end(memoryRounds), round + 1) != std::end(memoryRounds)) {
            settle();
            memoryAtRound.emplace_back(round + 1, residentKilobytes("RssAnon"));
        }
    }
    settle();
    const int decoded = decodes.count();
    const long peak = residentKilobytes();
    const long anonymousPeak = residentKilobytes("RssAnon");

    const double reload = median(milliseconds);
    std::printf("widget-reload-bench: %d large widgets, %d slots each with an imported icon, %d rounds\n", widgetCount,
                slotCount, rounds);
    std::printf("save to all repainted: median %.1f ms (min %.1f, max %.1f); goal 50 ms: %.2fx\n", reload,
                *std::min_element(milliseconds.begin(), milliseconds.end()),
                *std::max_element(milliseconds.begin(), milliseconds.end()), reload / 50);
    std::printf("start to first drawing: %.0f ms; goal 1000 ms: %.2fx\n", firstDrawingMilliseconds,
                firstDrawingMilliseconds / 1000);
    std::printf("decodes of the folders file: %d for %d saved versions; goal one each\n", decoded, rounds);
    std::printf("memory added by the plug-in and its widgets: %.1f MB after the first drawing, %.1f MB after all "
                "rounds\n",
                (after - before) / 1024.0, (peak - before) / 1024.0);
    std::printf("  of which not mapped files (fonts, libraries): %.1f MB and %.1f MB; goal 30 MB: %.2fx\n",
                (anonymousAfter - anonymousBefore) / 1024.0, (anonymousPeak - anonymousBefore) / 1024.0,
                (anonymousPeak - anonymousBefore) / 1024.0 / 30);
    for (const auto& [round, kilobytes] : memoryAtRound)
        std::printf("  not mapped files after round %d: %.1f MB\n", round, (kilobytes - anonymousBefore) / 1024.0);
    if (memoryAtRound.size() == 2)
        std::printf("  growth from round %d to round %d: %.1f MB; goal none\n", memoryAtRound[0].first,
                    memoryAtRound[1].first, (memoryAtRound[1].second - memoryAtRound[0].second) / 1024.0);
    return 0;
}
