// The picker filters the whole catalog on every keystroke, on the main
// thread: matches() over 1,000 entries must stay well under a frame.

#include "ApplicationCatalogEntry.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

namespace {

// Entries shaped like the shipped ones: Chinese or accented Latin names,
// a category, a reverse-DNS identifier and a few aliases (English, pinyin,
// an abbreviation).
QList<ApplicationCatalogEntry> sampleCatalog(int count)
{
    const QString names[] = {QStringLiteral("微信"),           QStringLiteral("网易云音乐"),
                             QStringLiteral("Café Zürich"),    QStringLiteral("火狐浏览器"),
                             QStringLiteral("VLC 媒体播放器"), QStringLiteral("Señor Taxi")};
    const QString categories[] = {QStringLiteral("社交通讯"), QStringLiteral("音乐视频"), QStringLiteral("购物生活"),
                                  QStringLiteral("交通出行"), QStringLiteral("办公工具")};
    const QString pinyin[] = {QStringLiteral("weixin"),   QStringLiteral("wangyiyun yinyue"),
                              QStringLiteral("kafei"),    QStringLiteral("huohu liulanqi"),
                              QStringLiteral("bofangqi"), QStringLiteral("chuzuche")};
    QList<ApplicationCatalogEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int k = i % 6;
        entries.append({QStringLiteral("org.example%1.App%2").arg(i % 37).arg(i),
                        names[k] + QString::number(i),
                        categories[i % 5],
                        {QStringLiteral("Example Application %1").arg(i), pinyin[k], QStringLiteral("ex%1").arg(i)},
                        std::nullopt,
                        std::nullopt,
                        std::nullopt,
                        std::nullopt,
                        std::nullopt});
    }
    return entries;
}

// One keystroke: every entry tested against the query.
void matchKeystroke(benchmark::State& state, const QString& query)
{
    const QList<ApplicationCatalogEntry> catalog = sampleCatalog(1000);
    qsizetype matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const ApplicationCatalogEntry& entry : catalog)
            matched += entry.matches(query) ? 1 : 0;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matches"] = double(matched);
}

} // namespace

// Both tokens are found in most entries, so both are always evaluated.
BENCHMARK_CAPTURE(matchKeystroke, latinTwoTokens, QStringLiteral("EXAMPLE app"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(matchKeystroke, chineseAndPinyin, QStringLiteral("音乐\u3000yinyue"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(matchKeystroke, accentedTwoTokens, QStringLiteral("café zurich"))->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
