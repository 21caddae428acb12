// Load and save of the folders file against their two limits, measured in
// one run: simdjson parsing the same bytes (decoding) and a plain durable
// replace of the same bytes (I/O).
#include "AppGroup.h"
#include "DurableFile.h"
#include "FolderJson.h"
#include "FoldersFileWriter.h"
#include "MedianReporter.h"
#include "SampleFolders.h"
#include "SharedStore.h"
#include "WidgetCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times loading, decoding, encoding, reading and saving of the folders file, with a simdjson parse
// and a durable replace as yardsticks. The benchmarks that need a file first write a fresh sample
// into the storage directory, so they do not depend on which others ran before. sizes() gives them
// shared pairs of folder count and used slots, and printRatios() later matches the results by
// those pairs. main() has to redirect the data and runtime directories before the first benchmark
// asks for a path.
QString storageDirectory()
{
    return *AppGroup::storageDirectoryURL();
}

QString foldersPath()
{
    return storageDirectory() + QStringLiteral("/folders.json");
}

// The benchmark's two arguments are the folder count and the slots in use: "10/16" gives
// sampleFolders(10, 16).
QList<QuilloModel> samples(const benchmark::State& state)
{
    return sampleFolders(int(state.range(0)), int(state.range(1)));
}

// Returns exactly the bytes it put on disk, so a yardstick can work on the same content. A failed
// write aborts the whole run, since timings over a wrong file would mean nothing.
QByteArray writeSample(const benchmark::State& state)
{
    const QByteArray bytes = *FolderJson::encodeFolders(samples(state));
    QDir().mkpath(storageDirectory());
    if (!DurableFile::replace(foldersPath(), bytes))
        std::abort();
    return bytes;
}

void simdjsonParse(benchmark::State& state)
{
    const QByteArray bytes = writeSample(state);
    // simdjson reads in blocks past the end of the text, so it needs padding there; the padded
    // copy is made before the timing starts.
    const simdjson::padded_string padded(bytes.constData(), std::size_t(bytes.size()));
    // One parser for all iterations keeps its buffers, so their allocation is not paid again on
    // each parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            std::abort();
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    // printRatios() takes the file size from this counter, so a size for which this benchmark is
    // filtered out gets no row.
    state.counters["bytes"] = double(bytes.size());
}

// A cold load each time: a store of its own reads and decodes the file (a
// store that stays hands back its decode of an unchanged file).
void loadFolders(benchmark::State& state)
{
    const QByteArray bytes = writeSample(state);
    for (auto _ : state) {
        SharedStore store;
        const QList<QuilloModel> folders = store.loadFolders();
        if (folders.size() != state.range(0)) {
            state.SkipWithError("the folders file did not load");
            break;
        }
        benchmark::DoNotOptimize(folders);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

void decodeOnly(benchmark::State& state)
{
    QByteArray bytes = writeSample(state);
    // Adds spare capacity behind the data without changing its size or content, outside the timed
    // loop.
    bytes.reserve(bytes.size() + FolderJson::decoderPadding);
    // Taken once, so reading the clock is not part of the decoding time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        auto folders = FolderJson::decodeFolders(bytes, now);
        benchmark::DoNotOptimize(folders);
    }
}

void encodeOnly(benchmark::State& state)
{
    const QList<QuilloModel> folders = samples(state);
    for (auto _ : state) {
        auto bytes = FolderJson::encodeFolders(folders);
        benchmark::DoNotOptimize(bytes);
    }
}

void storageLookup(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AppGroup::storageDirectoryURL());
}
BENCHMARK(storageLookup);

void readOnly(benchmark::State& state)
{
    writeSample(state);
    QByteArray buffer;
    // Built before the loop, which leaves the directory lookup out of the read time;
    // storageLookup() measures that by itself.
    const QString path = foldersPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(SharedStore::readFile(path, buffer));
}

void durableReplace(benchmark::State& state)
{
    const QByteArray bytes = writeSample(state);
    for (auto _ : state)
        if (!DurableFile::replace(foldersPath(), bytes))
            std::abort();
    state.counters["bytes"] = double(bytes.size());
}

void saveFolders(benchmark::State& state)
{
    writeSample(state);
    // As the app saves: the folders it read, over the version it read and
    // then wrote.
    SharedStore store;
    auto [folders, version] = store.loadFoldersWithVersion();
    WidgetCenter widgets;
    for (auto _ : state)
        if (!FoldersFileWriter(store, &widgets).save(folders, version, &folders))
            std::abort();
}

// Each folder has 64 slots: none of them in use (a new folder), a quarter (a
// typical grid), or all of them (the heaviest file, up to the 1000 folders
// the readers are sized for).
void sizes(benchmark::internal::Benchmark* b)
{
    for (const int configured : {0, 16, 64})
        for (const int folders : {1, 10, 100})
            b->Args({folders, configured});
    b->Args({1000, 64});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(simdjsonParse)->Apply(sizes);
BENCHMARK(loadFolders)->Apply(sizes);
BENCHMARK(decodeOnly)->Apply(sizes);
BENCHMARK(encodeOnly)->Apply(sizes);
BENCHMARK(readOnly)->Apply(sizes);
BENCHMARK(durableReplace)->Apply(sizes);
BENCHMARK(saveFolders)->Apply(sizes);

// "-" for a pair of which one side was filtered out.
std::string ratio(double time, double anchor)
{
    if (time <= 0 || anchor <= 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2fx", time / anchor);
    return text;
}

void printRatios(const MedianReporter& reporter)
{
    std::printf("\n%-14s %10s %12s %12s %7s %10s %12s %7s\n", "folders/used", "MB", "load us", "simdjson us", "ratio",
                "save us", "replace us", "ratio");
    for (const char* n : {"1/0", "10/0", "100/0", "1/16", "10/16", "100/16", "1/64", "10/64", "100/64", "1000/64"}) {
        const auto time = [&](const char* name) { return reporter.realTime(name, n); };
        const auto bytes = reporter.counter(n, "bytes");
        if (!bytes)
            continue; // filtered out
        const double load = time("loadFolders"), parse = time("simdjsonParse");
        const double save = time("saveFolders"), replace = time("durableReplace");
        std::printf("%-14s %10.2f %12.1f %12.1f %7s %10.1f %12.1f %7s\n", n, *bytes / 1e6, load, parse,
                    ratio(load, parse).c_str(), save, replace, ratio(save, replace).c_str());
    }
    std::printf("goals: load within 2x of the simdjson parse, save within 1.5x of the durable replace\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Lives until main() returns, so the sample files outlast the benchmarks and are then removed
    // with the directory.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(data.path()));

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, because the reporter has no results before it.
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
