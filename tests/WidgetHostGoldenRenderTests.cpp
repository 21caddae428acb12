/*
 * Runs the host program's `render` command once per row and compares the PNG it writes with a
 * stored picture. Each row supplies the options for size, version and look, and its name selects
 * the picture. The output goes to a directory of the test's own, so nothing is drawn over the
 * golden files.
 */
#include "GoldenFile.h"
#include "RowName.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>

namespace {

// The real plug-in drawing the widget sample through `quillo-widget-host render`,
// against the pictures under golden/widget/.
struct Render {
    // Also the file name of the golden picture: small-27 is compared with widget/small-27.png, so
    // renaming a row means renaming its picture.
    const char* name;
    QStringList options;
};

class WidgetRenderGolden : public ::testing::TestWithParam<Render> {
protected:
    // Made anew for each row, so out.png cannot be left over from an earlier one.
    TestEnvironment environment;
};

} // namespace

TEST_P(WidgetRenderGolden, DrawsTheSampleAsBefore)
{
    const QString out = environment.root() + QStringLiteral("/out.png");
    QProcess host;
    host.start(QStringLiteral(WIDGET_HOST_PROGRAM),
               QStringList{QStringLiteral("render"), QStringLiteral("--bundle"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/../Quillo.app"),
                           QStringLiteral("--folder"), GoldenFile::path(QStringLiteral("folders/widget-sample.json")),
                           QStringLiteral("--out"), out} +
                   GetParam().options);
    // The exit code means something only after the process has ended; the limit is 60 seconds.
    ASSERT_TRUE(host.waitForFinished(60000));
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

    const QImage drawn(out);
    // QImage gives a null image for a missing or unreadable file, so this catches a run that
    // reports success without a usable picture.
    ASSERT_FALSE(drawn.isNull());
    EXPECT_TRUE(GoldenFile::matchesImage(drawn, QStringLiteral("widget/%1.png").arg(QLatin1String(GetParam().name))));
}

// The last two rows add the dark background look and a scale of 3, each for a single family and
// version.
INSTANTIATE_TEST_SUITE_P(Sample, WidgetRenderGolden,
                         ::testing::Values(Render{"small-27", {"--family", "small", "--version", "27"}},
                                           Render{"medium-27", {"--family", "medium", "--version", "27"}},
                                           Render{"large-27", {"--family", "large", "--version", "27"}},
                                           Render{"small-26", {"--family", "small", "--version", "26"}},
                                           Render{"medium-26", {"--family", "medium", "--version", "26"}},
                                           Render{"large-26", {"--family", "large", "--version", "26"}},
                                           Render{"medium-27-dark-background",
                                                  {"--family", "medium", "--version", "27", "--dark", "--background"}},
                                           Render{"small-26-at-scale-3",
                                                  {"--family", "small", "--version", "26", "--scale", "3"}}),
                         RowNamed{});
