/*
 * Runs the widget host program once for each case taken from the widget pictures and compares what
 * it draws with the picture of the same name. The name travels the whole way: renderOptions turns
 * it into command line options, the child process writes an image into the test's own directory,
 * and that image is matched against the picture. A name that cannot be read fails before any
 * process starts.
 */
#include "GoldenFile.h"
#include "RowName.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>

#include <optional>

namespace {

// The real plug-in drawing the widget sample through `quillo-widget-host render`,
// against the pictures under golden/widget/. A picture's name says how it is
// drawn: "<family>-<version>", then any of "-dark", "-background" and
// "-at-scale-<n>" (medium-27-dark-background.png); nothing for a name that
// says something else.
std::optional<QStringList> renderOptions(const QString& name)
{
    QStringList words = name.split(QLatin1Char('-'));
    if (words.size() < 2)
        return std::nullopt;
    // A braced list is evaluated left to right, so the first takeFirst gives the family and the
    // second the version: "medium-27-dark" leaves only "dark" for the loop.
    QStringList options{QStringLiteral("--family"), words.takeFirst(), QStringLiteral("--version"), words.takeFirst()};
    while (!words.isEmpty()) {
        // "at" counts only with two more words behind it, checked before they are taken:
        // "small-27-at-scale-2" ends in --scale 2, while "small-27-at-scale" gives nothing.
        const QString word = words.takeFirst();
        if (word == QLatin1String("dark") || word == QLatin1String("background"))
            options << QStringLiteral("--") + word;
        else if (word == QLatin1String("at") && words.size() >= 2 && words.takeFirst() == QLatin1String("scale"))
            options << QStringLiteral("--scale") << words.takeFirst();
        else
            return std::nullopt;
    }
    return options;
}

class WidgetRenderGolden : public ::testing::TestWithParam<GoldenFile::Case> {
protected:
    TestEnvironment environment;
};

} // namespace

TEST_P(WidgetRenderGolden, DrawsTheSampleAsBefore)
{
    const QString name = QString::fromStdString(GetParam().name);
    const auto options = renderOptions(name);
    ASSERT_TRUE(options) << "golden/widget/" << GetParam().name << ".png does not say how it is drawn";
    const QString out = environment.root() + QStringLiteral("/out.png");
    QProcess host;
    host.start(QStringLiteral(WIDGET_HOST_PROGRAM),
               QStringList{QStringLiteral("render"), QStringLiteral("--bundle"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/../Quillo.app"),
                           QStringLiteral("--folder"), GoldenFile::path(QStringLiteral("folders/widget-sample.json")),
                           QStringLiteral("--out"), out} +
                   *options);
    ASSERT_TRUE(host.waitForFinished(60000));
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

    const QImage drawn(out);
    // A missing or undecodable file loads as a null image, which is caught here before the
    // comparison.
    ASSERT_FALSE(drawn.isNull());
    EXPECT_TRUE(GoldenFile::matchesImage(drawn, QStringLiteral("widget/%1.png").arg(name)));
}

INSTANTIATE_TEST_SUITE_P(Sample, WidgetRenderGolden,
                         ::testing::ValuesIn(GoldenFile::cases(QStringLiteral("widget"), QStringLiteral(".png"))),
                         RowNamed{});
