// Decoding an App Store search response of the largest accepted size
// (4,000,000 bytes) against simdjson parsing the same bytes into its DOM,
// measured in one run.
#include "AppStoreApplicationSearch.h"
#include "AppStoreResponseDecoder.h"
#include "AppStoreTransport.h"
#include "MedianReporter.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr qsizetype responseSize = AppStoreTransport::maximumBodySize;

// Escapes nothing: the text must hold no quote, backslash or control character, or the response
// stops being valid JSON.
QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

// One result shaped like the service's: some forty keys, of which the
// client reads seven, with a description of the given length.
QByteArray storeItem(int index, qsizetype descriptionLength)
{
    const QByteArray n = QByteArray::number(index);
    const QByteArray id = "com.example.app" + n;
    // Image hosts rotate with the index: 7 gives 7 % 5 + 1, so "is3-ssl". The trailing slash lets
    // file names be appended directly.
    const QByteArray artwork = "https://is" + QByteArray::number(index % 5 + 1) +
                               "-ssl.mzstatic.com/image/thumb/Purple126/v4/aa/bb/cc/" + n +
                               "/AppIcon-0-1x_U007emarketing.png/";
    QByteArray screenshots;
    for (int s = 0; s < 5; ++s)
        screenshots += (s ? "," : "") + quoted(artwork + "screenshot" + QByteArray::number(s) + "/392x696bb.jpg");
    QByteArray devices;
    for (const char* device : {"iPhone5s-iPhone5s", "iPadAir-iPadAir", "iPhone6-iPhone6", "iPhone6Plus-iPhone6Plus",
                               "iPhone12-iPhone12", "iPhone15Pro-iPhone15Pro", "iPadPro11M4-iPadPro11M4"})
        devices += (devices.isEmpty() ? "" : ",") + quoted(device);
    const QByteArray sentence = "这是一款示例应用，用于测试解码的速度。It connects people and shares moments. ";
    QByteArray description; // whole sentences, so the UTF-8 stays whole
    // A sentence takes 96 bytes in UTF-8 (19 Chinese characters of 3 bytes, then 39 of ASCII), so
    // 1,500 yields 15 sentences or 1,440 bytes, and a length below 96 yields an empty description.
    while (description.size() + sentence.size() <= descriptionLength)
        description += sentence;

    QByteArray item = "{";
    const auto add = [&item](const char* key, const QByteArray& value) {
        // Only the opening brace is there before the first key, so a size above 1 means a comma is
        // due.
        if (item.size() > 1)
            item += ',';
        item += quoted(key) + ':' + value;
    };
    add("isGameCenterEnabled", "false");
    add("screenshotUrls", '[' + screenshots + ']');
    add("ipadScreenshotUrls", '[' + screenshots + ']');
    add("appletvScreenshotUrls", "[]");
    add("artworkUrl60", quoted(artwork + "60x60bb.jpg"));
    add("artworkUrl512", quoted(artwork + "512x512bb.jpg"));
    add("artworkUrl100", quoted(artwork + "100x100bb.jpg"));
    add("artistViewUrl", quoted("https://apps.apple.com/cn/developer/example/id" + n + "?uo=4"));
    add("supportedDevices", '[' + devices + ']');
    add("advisories", "[]");
    add("features", R"(["iosUniversal"])");
    add("kind", quoted("software"));
    add("minimumOsVersion", quoted("13.0"));
    add("trackCensoredName", quoted("示例应用 " + n));
    add("languageCodesISO2A", R"(["EN","ZH","JA","KO"])");
    add("fileSizeBytes", quoted("412345678"));
    add("sellerUrl", quoted("https://www.example.com/"));
    add("formattedPrice", quoted("免费"));
    add("contentAdvisoryRating", quoted("12+"));
    add("averageUserRatingForCurrentVersion", "4.61234");
    add("userRatingCountForCurrentVersion", "1234567");
    add("averageUserRating", "4.61234");
    add("trackViewUrl", quoted("https://apps.apple.com/cn/app/id" + n + "?uo=4"));
    add("trackContentRating", quoted("12+"));
    add("bundleId", quoted(id));
    add("trackId", n);
    add("trackName", quoted("示例应用 " + n));
    add("releaseDate", quoted("2011-01-21T01:32:15Z"));
    add("genreIds", R"(["6005","6007"])");
    add("isVppDeviceBasedLicensingEnabled", "true");
    add("sellerName", quoted("Example Technology Co., Ltd."));
    add("primaryGenreName", quoted("社交"));
    add("primaryGenreId", "6005");
    add("currentVersionReleaseDate", quoted("2024-06-01T08:00:00Z"));
    add("releaseNotes", quoted("修复了一些问题。"));
    add("currency", quoted("CNY"));
    add("version", quoted("8.0.50"));
    add("wrapperType", quoted("software"));
    add("artistId", QByteArray::number(614694882 + index));
    add("artistName", quoted("Example Technology"));
    add("genres", R"(["社交","工具"])");
    add("price", "0.00");
    add("description", quoted(description));
    add("userRatingCount", "7654321");
    return item + '}';
}

// A response of exactly responseSize bytes: as many results as fit, then
// an ignored key to make up the size.
QByteArray response(qsizetype descriptionLength)
{
    QByteArray results;
    int count = 0;
    for (;;) {
        const QByteArray next = storeItem(count, descriptionLength);
        // The 256 bytes are set aside for the comma, the head and the tail. Those two take 42
        // bytes plus the digits of the count, so the padding length below cannot go negative;
        // without the reserve the body could exceed responseSize.
        if (results.size() + next.size() + 256 > responseSize)
            break;
        results += (count ? "," : "") + next;
        ++count;
    }
    const QByteArray head =
        R"({"resultCount":)" + QByteArray::number(count) + R"(,"results":[)" + results + R"(],"padding":")";
    const QByteArray tail = R"("})";
    // The filler is spaces inside a JSON string, so a parser has to scan it as string content. It
    // can be about as long as one result, since that is how much may fail to fit.
    return head + QByteArray(responseSize - head.size() - tail.size(), ' ') + tail;
}

// Descriptions of 1,500 bytes (about a thousand results) or of 90,000
// (the service's forty, each very long).
QByteArray sample(const benchmark::State& state)
{
    // Keyed by description length, so the benchmarks compare the same bytes and repeated calls
    // don't build them again. An empty entry means not built yet. The map has no lock, which suits
    // benchmarks registered without threads.
    static std::map<int64_t, QByteArray> made;
    auto& bytes = made[state.range(0)];
    if (bytes.isEmpty())
        bytes = response(qsizetype(state.range(0)));
    return bytes;
}

void simdjsonParse(benchmark::State& state)
{
    const QByteArray bytes = sample(state);
    // simdjson needs readable bytes past the end of its input, and padded_string copies the
    // response into such a buffer. Copying before the loop keeps it out of the timing.
    const simdjson::padded_string padded(bytes.constData(), std::size_t(bytes.size()));
    // Reused by every iteration, so its buffers are kept after the first parse. The parsed root
    // refers to memory the parser owns and is valid until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            std::abort();
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// Freeing the entries is their owner's cost, later; it is timed on its own
// (with `freeing`) rather than hidden in either figure.
void decode(benchmark::State& state, bool freeing)
{
    QByteArray bytes = sample(state);
    // Adds capacity and leaves size() unchanged. It also detaches these bytes from the copy shared
    // with sample()'s map, and doing so here keeps the reallocation out of the loop.
    bytes.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING)); // as the client receives it
    qsizetype results = 0;
    for (auto _ : state) {
        // Held by pointer so that reset() below decides when the entries are destroyed, inside or
        // outside the timed part.
        auto decoded = std::make_unique<AppStoreResponseDecoder::Result>(AppStoreResponseDecoder::decode(bytes));
        const auto* entries = std::get_if<AppStoreApplicationSearch::Entries>(decoded.get());
        // get_if gives null when the result holds another alternative than entries. SkipWithError
        // does not leave the loop itself, hence the break.
        if (!entries) {
            state.SkipWithError("the response did not decode");
            break;
        }
        results = entries->size();
        benchmark::DoNotOptimize(decoded);
        // With `freeing` false the clock stands still during reset(), so the figure covers
        // decoding alone; otherwise the destruction counts as part of the iteration.
        if (!freeing)
            state.PauseTiming();
        decoded.reset();
        if (!freeing)
            state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    // printRatios looks this counter up by the name "results"; the two must stay the same.
    state.counters["results"] = double(results);
}

void decodeResponse(benchmark::State& state)
{
    decode(state, false);
}

void decodeAndFree(benchmark::State& state)
{
    decode(state, true);
}

void shapes(benchmark::internal::Benchmark* b)
{
    // The arguments become part of the run names, so printRatios must list the same two numbers.
    // Its columns are headed "us" and print the reported times unconverted, which relies on this
    // unit.
    b->Arg(1'500)->Arg(90'000)->Unit(benchmark::kMicrosecond);
}

// Each function name is the first half of a run's name, such as "decodeResponse/1500", and
// printRatios searches for it as text: renaming a function here means renaming it there.
BENCHMARK(simdjsonParse)->Apply(shapes);
BENCHMARK(decodeResponse)->Apply(shapes);
BENCHMARK(decodeAndFree)->Apply(shapes);

// Prints one row per description length from the times the reporter kept. Both ratios divide by
// the simdjson time: decoding in 3,000 us against a parse of 2,000 us shows as 1.50x.
void printRatios(const MedianReporter& reporter)
{
    std::printf("\n%-18s %8s %12s %12s %7s %14s %7s\n", "description bytes", "results", "decode us", "simdjson us",
                "ratio", "and free us", "ratio");
    for (const char* shape : {"1500", "90000"}) {
        const auto time = [&](const char* name) { return reporter.realTime(name, shape); };
        const double decoding = time("decodeResponse"), freeing = time("decodeAndFree");
        const double parse = time("simdjsonParse");
        // A row needs all three runs, and the check also keeps a zero parse time out of the
        // divisions.
        if (decoding == 0.0 || freeing == 0.0 || parse == 0.0)
            continue; // filtered out
        std::printf("%-18s %8.0f %12.1f %12.1f %6.2fx %14.1f %6.2fx\n", shape,
                    reporter.counter(shape, "results").value_or(0), decoding, parse, decoding / parse, freeing,
                    freeing / parse);
    }
    std::printf("4,000,000-byte responses; goal: decoding within 2x of the simdjson parse\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    // Passing the reporter makes it the one that receives the runs. It is empty until they finish,
    // so the ratios have to be printed after this call.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
