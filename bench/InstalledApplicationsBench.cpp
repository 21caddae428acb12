// The installed applications: the picker filters them on every keystroke,
// on the main thread (1,000 entries well under a millisecond), and lists
// them when it opens (300 desktop entries within twice what GIO's own
// g_app_info_get_all takes for them; the "ratio" counter of the listing).

#include "ApplicationPickerModel.h"
#include "DesktopURLOpener.h"
#include "InstalledApplicationEntries.h"
#include "InstalledApplications.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gio/gio.h>

#include <chrono>

namespace {

// Shaped like a desktop's: Chinese and Latin names, generic names, reverse-DNS
// and dotless IDs.
QList<InstalledApplication> sampleApplications(int count)
{
    const QString names[] = {QStringLiteral("火狐浏览器"), QStringLiteral("LibreOffice Writer"),
                             QStringLiteral("终端"),       QStringLiteral("Visual Studio Code"),
                             QStringLiteral("文件管理器"), QStringLiteral("GNU Image Manipulation Program")};
    const QString generic[] = {QStringLiteral("网络浏览器"),   QStringLiteral("文字处理"),
                               QStringLiteral("终端模拟器"),   QStringLiteral("Text Editor"),
                               QStringLiteral("File Manager"), QStringLiteral("图像编辑器")};
    QList<InstalledApplication> applications;
    for (int i = 0; i < count; ++i) {
        const int k = i % 6;
        const QString id =
            i % 2 ? QStringLiteral("org.example%1.App%2").arg(i % 37).arg(i) : QStringLiteral("example-app-%1").arg(i);
        applications.append({id, names[k] + QString::number(i), generic[k], QStringLiteral("icon-%1").arg(i), {}});
    }
    return applications;
}

class NoSearch : public ApplicationSearching {
public:
    void search(const QString&, const QString&, const Cancellation&, std::function<void(Answer)>) override {}
};

// One keystroke: every installed entry tested against the query.
void installedKeystroke(benchmark::State& state, const QString& query)
{
    const QList<ApplicationCatalogEntry> entries = InstalledApplicationEntries::entries(sampleApplications(1000));
    qsizetype matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const ApplicationCatalogEntry& entry : entries)
            matched += entry.matches(query) ? 1 : 0;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matches"] = double(matched);
}

// The same keystroke through the picker: the matches and the cells the view
// binds to.
void installedCells(benchmark::State& state, const QString& query)
{
    NoSearch search;
    DesktopURLOpener urls;
    ApplicationPickerModel model(InstalledApplicationEntries::entries(sampleApplications(1000)), {}, search, urls,
                                 UserDefaults::standard(), {});
    qsizetype shown = 0;
    bool flip = false;
    for (auto _ : state) {
        // A fresh query each time, as typing gives.
        model.setQuery(flip ? query : query + QLatin1Char(' '));
        flip = !flip;
        shown = model.installedCells().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
}

constexpr int listedEntries = 300;

// 300 desktop entries in a private data home, set before GLib reads the
// XDG variables (it does so once per process).
QTemporaryDir& world()
{
    static QTemporaryDir dir;
    return dir;
}

void writeWorld()
{
    const QString applications = world().path() + QStringLiteral("/data/applications");
    QDir().mkpath(applications);
    QDir().mkpath(world().path() + QStringLiteral("/system"));
    for (int i = 0; i < listedEntries; ++i) {
        QFile file(applications + QStringLiteral("/org.example.App%1.desktop").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            continue;
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nName[zh_CN]=应用 %1\n"
                                  "Name[de]=Anwendung %1\nGenericName=Tool\nGenericName[zh_CN]=工具\n"
                                  "Comment=An application\nComment[zh_CN]=一个应用\nIcon=app-%1\n"
                                  "Exec=true %U\nCategories=Utility;\nKeywords=app;tool;\n")
                       .arg(i)
                       .toUtf8());
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(world().path() + QStringLiteral("/data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(world().path() + QStringLiteral("/system")));
}

double seconds(const std::function<void()>& work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void gioGetAll()
{
    GList* all = g_app_info_get_all();
    benchmark::DoNotOptimize(all);
    g_list_free_full(all, g_object_unref);
}

void listInstalled()
{
    auto all = InstalledApplications::all();
    benchmark::DoNotOptimize(all);
}

// The layer's listing; "ratio" is its time over g_app_info_get_all's for
// the same entries, both measured in this run.
void listing(benchmark::State& state)
{
    gioGetAll(); // GIO indexes the directories on its first call
    qsizetype listed = 0;
    for (auto _ : state)
        listed = InstalledApplications::all().size();
    const double ours = seconds(listInstalled, 20);
    const double gio = seconds(gioGetAll, 20);
    state.counters["listed"] = double(listed);
    state.counters["gio_ms"] = gio * 1000;
    state.counters["ratio"] = ours / gio;
}

void gioListing(benchmark::State& state)
{
    gioGetAll();
    for (auto _ : state)
        gioGetAll();
}

} // namespace

BENCHMARK_CAPTURE(installedKeystroke, latin, QStringLiteral("code"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(installedKeystroke, chinese, QStringLiteral("浏览器"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(installedKeystroke, twoTokens, QStringLiteral("example app"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(installedCells, latin, QStringLiteral("code"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(installedCells, everything, QStringLiteral("example app"))->Unit(benchmark::kMicrosecond);
BENCHMARK(listing)->Unit(benchmark::kMillisecond);
BENCHMARK(gioListing)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    writeWorld();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
