#include "PluginLoader.h"
#include "TestEnvironment.h"
#include "WidgetAppearance.h"
#include "WidgetHostApplication.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

// The real plug-in, loaded by the host's own code: its widgets' descriptions
// come back transparent, so the host draws them without background.
class WidgetHostTransparencyTest : public WithTestEnvironment {};

TEST_F(WidgetHostTransparencyTest, TheRealPluginsWidgetsAreDrawnWithoutBackground)
{
    const QString pluginBundle =
        PluginLoader::pluginBundlePath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Quillo.app"));
    QString error;
    auto host = WidgetHostApplication::fromPlugin(PluginLoader::pluginLibraryPath(pluginBundle), pluginBundle,
                                                  environment.root() + QStringLiteral("/widgets.json"), &error);
    ASSERT_TRUE(host) << error.toStdString();
    host->start();

    EXPECT_FALSE(WidgetAppearance::drawsBackground(
        PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemSmall, {})));
    EXPECT_TRUE(WidgetAppearance::drawsBackground(
        PlacedWidget::make(QStringLiteral("SomeoneElsesWidget"), WidgetKit::WidgetFamily::systemSmall, {})));
}

// The host's render of a placed widget with its desktop background: none at
// all for the real plug-in's widget, the system's with the rewrite unavailable.
TEST_F(WidgetHostTransparencyTest, TheRenderShowsTheDesktopThroughTheWidget)
{
    writeFile(environment.root() + QStringLiteral("/samples/folders.json"),
              R"([{"id": "7A8B9C0D-1E2F-4A3B-9C4D-5E6F7A8B9C0D", "name": "空"}])");
    struct Case {
        const char* descriptors; // QUILLO_HOST_DESCRIPTORS
        int alpha;               // of a corner pixel of the background area
    };
    const Case cases[] = {{"", 0}, {"none", 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptors);
        QProcess render;
        QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
        processEnvironment.insert(QStringLiteral("QUILLO_HOST_DESCRIPTORS"), QLatin1String(c.descriptors));
        processEnvironment.remove(QStringLiteral("QUILLO_BUNDLE_DIR"));
        render.setProcessEnvironment(processEnvironment);
        const QString out = environment.root() + QStringLiteral("/widget.png");
        render.start(QStringLiteral(WIDGET_HOST_PROGRAM),
                     {QStringLiteral("render"), QStringLiteral("--folder"),
                      environment.root() + QStringLiteral("/samples/folders.json"), QStringLiteral("--family"),
                      QStringLiteral("small"), QStringLiteral("--version"), QStringLiteral("27"),
                      QStringLiteral("--background"), QStringLiteral("--out"), out});
        ASSERT_TRUE(render.waitForFinished(60000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        const QImage picture(out);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(qAlpha(picture.pixel(30, 30)), c.alpha);
    }
}
