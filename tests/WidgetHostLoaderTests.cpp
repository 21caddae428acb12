/*
 * Checks how the widget host finds its plug-in, loads it and explains a failure. The path goes
 * from an app bundle to the plug-in bundle, from there to the library, and then into load, which
 * returns either an extension or an error text. Small fake libraries and a file of plain text
 * stand for the different outcomes. One test runs the whole program to check its exit status, and
 * the last reads the app's name and program from its Info.plist.
 */
#include "FakePluginBundle.h"
#include "HostedApp.h"
#include "PluginLoader.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>

namespace {

// `plugin` is a function because some paths lie in the environment's directory, which exists only
// once the test runs.
struct Refusal {
    const char* name;
    std::function<QString(const TestEnvironment&)> plugin; // the library to load
    // Puts a file called refuse into the bundle, which makes the fake plug-in's entry give no
    // extension.
    bool refusingBundle;
    // Only the start of the expected text; the path of the library must appear as well.
    const char* message;
};

QString garbageLibrary(const TestEnvironment& environment)
{
    const QString path = environment.root() + QStringLiteral("/garbage.so");
    writeFile(path, "not a shared object");
    return path;
}

class LoaderRefusal : public ::testing::TestWithParam<Refusal> {};

} // namespace

TEST_P(LoaderRefusal, NamesTheReasonAndGivesNoExtension)
{
    TestEnvironment environment;
    const QString bundle = environment.root() + QStringLiteral("/Widget.appex");
    QDir().mkpath(bundle);
    // Written before load, because the entry is called during it.
    if (GetParam().refusingBundle)
        writeFile(bundle + QStringLiteral("/refuse"), {});
    const QString plugin = GetParam().plugin(environment);

    const PluginLoader::Result result = PluginLoader::load(plugin, bundle);

    EXPECT_EQ(result.extension, nullptr);
    EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(GetParam().message))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(plugin)) << result.error.toStdString();
}

// The last two rows share the same beginning of the message; RefusalsSayWhatIsWrongWithTheLibrary
// tells them apart by the rest.
INSTANTIATE_TEST_SUITE_P(
    WidgetHostLoader, LoaderRefusal,
    ::testing::Values(Refusal{"missing", [](const TestEnvironment& e) { return e.root() + QStringLiteral("/none.so"); },
                              false, "找不到小组件插件"},
                      Refusal{"notLoadable", garbageLibrary, false, "无法加载小组件插件"},
                      Refusal{"noEntryPoint",
                              [](const TestEnvironment&) { return QStringLiteral(FAKE_WIDGET_PLUGIN_WITHOUT_ENTRY); },
                              false, "小组件插件"},
                      Refusal{"entryReturnsNull",
                              [](const TestEnvironment&) { return QStringLiteral(FAKE_WIDGET_PLUGIN); }, true,
                              "小组件插件"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostLoader, RefusalsSayWhatIsWrongWithTheLibrary)
{
    TestEnvironment environment;
    const QString bundle = environment.root() + QStringLiteral("/Widget.appex");
    QDir().mkpath(bundle);

    // The loader's own text for a file that is not a library ends with dlerror()'s.
    EXPECT_TRUE(PluginLoader::load(garbageLibrary(environment), bundle).error.contains(QStringLiteral("garbage.so：")));
    EXPECT_TRUE(PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN_WITHOUT_ENTRY), bundle)
                    .error.contains(QStringLiteral("缺少入口 QuilloWidgetExtensionMain")));
    // Must come before the next load: the same library loads without trouble from a bundle that
    // lacks this file.
    writeFile(bundle + QStringLiteral("/refuse"), {});
    EXPECT_TRUE(
        PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN), bundle).error.contains(QStringLiteral("无法启动")));
}

TEST(WidgetHostLoader, CallsTheEntryWithThePluginBundle)
{
    TestEnvironment environment;
    // The fake reads its folders from the app group its own bundle names.
    const QString bundle = environment.bundlePath();
    // The folder can only come back from the extension if the entry was given this bundle's path,
    // so the comparison below proves that it was passed on.
    writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"), R"([{"id": "F1", "name": "工作"}])");

    const PluginLoader::Result result = PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN), bundle);

    ASSERT_NE(result.extension, nullptr) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    const auto folders = result.extension->suggestedEntities(QStringLiteral("FakeWidget27"), QStringLiteral("folder"));
    EXPECT_EQ(folders, (QList<WidgetKit::EntityValue>{{QStringLiteral("F1"), QStringLiteral("工作")}}));
}

TEST(WidgetHostLoader, TheProgramExitsWithStatusOneWhenThePluginIsMissing)
{
    TestEnvironment environment;
    QProcess host;
    // The directory holds no plug-in, so the program has to stop by itself instead of waiting for
    // widgets.
    host.start(QStringLiteral(WIDGET_HOST_PROGRAM), {QStringLiteral("--bundle"), environment.root()});
    ASSERT_TRUE(host.waitForFinished(30000));

    // After a crash the exit code would mean nothing, so a normal end is checked first.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(host.readAllStandardError()).contains(QStringLiteral("找不到小组件插件")));
}

// The host finds the plug-in and the app's program through the bundles'
// Info.plist files, never by the app's name.
TEST(WidgetHostLoader, FindsThePluginBundleThatDeclaresTheWidgetExtensionPoint)
{
    TestEnvironment environment;
    const QString app = environment.root() + QStringLiteral("/Some.app");
    // A plug-in of another kind in the same folder: taking whichever bundle comes first would not
    // do, the extension point has to be compared.
    writeFile(app + QStringLiteral("/PlugIns/Another.appex/Info.plist"),
              R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>NSExtension</key><dict>
<key>NSExtensionPointIdentifier</key><string>com.example.share</string></dict></dict></plist>
)");
    const QString plugin = writeFakePluginBundle(app, QStringLiteral(FAKE_WIDGET_PLUGIN), QStringLiteral("Widgets"));

    EXPECT_EQ(PluginLoader::pluginBundlePath(app), plugin);
    // The library is named after the executable given to the fake bundle, not after the bundle's
    // directory.
    EXPECT_EQ(PluginLoader::pluginLibraryPath(plugin), plugin + QStringLiteral("/Widgets.so"));
    EXPECT_NE(PluginLoader::load(PluginLoader::pluginLibraryPath(plugin), plugin).extension, nullptr);
}

TEST(WidgetHostLoader, WithoutAWidgetPluginTheRefusalNamesThePlugInsFolder)
{
    TestEnvironment environment;
    const QString app = environment.root() + QStringLiteral("/Some.app");
    // When nothing matches, the result is the PlugIns folder itself and not an empty path, so the
    // error can say where the search took place.
    const QString plugin = PluginLoader::pluginBundlePath(app);

    EXPECT_EQ(plugin, app + QStringLiteral("/PlugIns"));
    // The whole text is compared, which also shows that pluginLibraryPath adds no file name to the
    // folder.
    EXPECT_EQ(PluginLoader::load(PluginLoader::pluginLibraryPath(plugin), plugin).error,
              QStringLiteral("找不到小组件插件：%1/PlugIns").arg(app));
}

TEST(WidgetHostLoader, TheAppsNameAndProgramComeFromItsInfoPlist)
{
    TestEnvironment environment;
    environment.writeInfo({{QStringLiteral("CFBundleName"), QStringLiteral("澄屿")},
                           {QStringLiteral("CFBundleExecutable"), QStringLiteral("chengyu")}});

    // The directory comes from the caller and only the file name from the Info.plist: /opt/bin and
    // chengyu give /opt/bin/chengyu.
    const HostedApp app = HostedApp::read(Bundle(environment.bundlePath()), QStringLiteral("/opt/bin"));
    EXPECT_EQ(app.name, QStringLiteral("澄屿"));
    EXPECT_EQ(app.program, QStringLiteral("/opt/bin/chengyu"));

    environment.writeInfo({});
    // Without an executable name the program is empty, not the bare directory.
    EXPECT_EQ(HostedApp::read(Bundle(environment.bundlePath()), QStringLiteral("/opt/bin")).program, QString());
}
