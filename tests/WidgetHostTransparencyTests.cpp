#include "PluginLoader.h"
#include "TestEnvironment.h"
#include "WidgetAppearance.h"
#include "WidgetHostApplication.h"

#include <QCoreApplication>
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
