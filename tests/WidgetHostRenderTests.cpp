/*
 * Runs the host program's render command as a process of its own and judges it from outside: by
 * exit status, error text and a few pixels of the PNG it writes. For each test the fixture lays
 * out an app bundle with the fake plug-in, its entitlements and a folders file, and render() adds
 * the arguments they share. The fake fills its field with one colour per version, so a single
 * pixel tells which version drew and whether the folder was found. The parameter tables are built
 * before any fixture exists, so they carry words such as FOLDERS that the test bodies replace with
 * real paths.
 */
#include "FakePluginBundle.h"
#include "PluginLoader.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

// The group named here decides which shared container is searched for folder ids. It must match
// the one that AFolderIdIsLookedUpInTheRealStorage writes to.
const QByteArray entitlements = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>com.apple.security.application-groups</key><array><string>group.test.render</string></array>
</dict></plist>
)";

// Tests that look up an id use B, the second folder, so that simply taking the first would not be
// asked for. C stays unused here, for the refusals.
const QByteArray twoFolders = R"([{"id": "A", "name": "工作"}, {"id": "B", "name": "游戏"}])";

const QRgb transparent = qRgba(0, 0, 0, 0);
// The colours the fake is expected to draw for each version. The checks compare them exactly,
// which works because PNG loses nothing.
const QRgb version27 = qRgb(0, 200, 0);
const QRgb version26 = qRgb(0, 120, 255);
const QRgb lightBackground = qRgb(255, 255, 255);
const QRgb darkBackground = qRgb(28, 28, 30);

// An app bundle whose widget plug-in is the fake.
class RenderProgram : public ::testing::Test {
protected:
    RenderProgram()
    {
        // The bundle comes first: its call returns the plug-in's folder, which is where the
        // entitlements have to go.
        const QString plugin = writeFakePluginBundle(appBundle(), QStringLiteral(FAKE_WIDGET_PLUGIN));
        writeFile(plugin + QStringLiteral("/Entitlements.plist"), entitlements);
        writeFile(foldersFile(), twoFolders);
    }

    [[nodiscard]] QString appBundle() const { return environment.root() + QStringLiteral("/App.app"); }
    [[nodiscard]] QString foldersFile() const { return environment.root() + QStringLiteral("/samples/folders.json"); }
    // Nothing creates this file during setup, so its presence after a run shows that the program
    // wrote it.
    [[nodiscard]] QString out() const { return environment.root() + QStringLiteral("/out.png"); }

    struct Run {
        // Stands for a run without a normal exit. It keeps a crash apart from the program's own
        // status 1.
        int exitCode = -1;
        QString error;
    };
    // Puts the shared arguments first and the test's own after them, waits up to 60 seconds and
    // collects the error text. The child inherits this process's environment, so variables set
    // with qputenv() reach it.
    Run render(QStringList arguments) const
    {
        QProcess process;
        process.start(QStringLiteral(WIDGET_HOST_PROGRAM),
                      QStringList{QStringLiteral("render"), QStringLiteral("--bundle"), appBundle(),
                                  QStringLiteral("--out"), out()} +
                          arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    TestEnvironment environment;
};

struct Picture {
    const char* name;
    QStringList arguments;
    // In pixels, that is the family's size in points times the scale.
    QSize pixels;
    QRgb centre; // the fake's field: the version's colour once the folder resolves
    QRgb edge;   // outside the field: the host's background, or nothing
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class RenderPicture : public RenderProgram, public ::testing::WithParamInterface<Picture> {};

} // namespace

TEST_P(RenderPicture, WritesTheFirstEntryInTheFamilySizeAtTheScale)
{
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("FOLDERS"), foldersFile());
    const Run run = render(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();

    const QImage image(out());
    // Stops here on a wrong size, since the pixel positions below are worked out from the image's
    // own size.
    ASSERT_EQ(image.size(), GetParam().pixels);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), GetParam().centre);
    // Two pixels in from the left, half way down: near enough to the border to miss the fake's
    // field at each of the scales used.
    EXPECT_EQ(image.pixel(2, image.height() / 2), GetParam().edge);
}

// Small is 170 by 170 points and gives 340 by 340, so the default scale is 2. Medium is 364 by
// 170, which at scale 3 gives 1092 by 510. Large at scale 1 stays 364 by 382. Without --background
// the edge must be fully transparent; --dark changes which background is drawn.
INSTANTIATE_TEST_SUITE_P(WidgetHostRender, RenderPicture,
                         ::testing::Values(Picture{"smallAtTheDefaultScale",
                                                   {"--folder", "FOLDERS", "--family", "small", "--version", "27"},
                                                   {340, 340},
                                                   version27,
                                                   transparent},
                                           Picture{"mediumOnTheBackground",
                                                   {"--folder", "FOLDERS", "--family", "medium", "--version", "27",
                                                    "--scale", "3", "--background"},
                                                   {1092, 510},
                                                   version27,
                                                   lightBackground},
                                           Picture{"largeOnTheDarkBackground",
                                                   {"--folder", "FOLDERS", "--family", "large", "--version", "27",
                                                    "--scale", "1", "--background", "--dark"},
                                                   {364, 382},
                                                   version27,
                                                   darkBackground},
                                           Picture{"beforeVersion27",
                                                   {"--folder", "FOLDERS", "--family", "small", "--version", "26"},
                                                   {340, 340},
                                                   version26,
                                                   transparent}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RenderProgram, TheIconsBesideTheFoldersFileComeAlong)
{
    // One pixel of a colour used nowhere else in these tests. If the icons were not brought along,
    // the centre would not show it.
    QImage tint(1, 1, QImage::Format_RGB32);
    tint.fill(QColor(200, 0, 200));
    QDir().mkpath(environment.root() + QStringLiteral("/samples/Icons"));
    ASSERT_TRUE(tint.save(environment.root() + QStringLiteral("/samples/Icons/tint.png")));

    const Run run = render({"--folder", foldersFile(), "--family", "small", "--version", "27"});

    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    // The centre of a small picture at the default scale: half of 340.
    EXPECT_EQ(QImage(out()).pixel(170, 170), qRgb(200, 0, 200));
}

TEST_F(RenderProgram, AFolderIdIsLookedUpInTheRealStorage)
{
    // No --storage is given in this test, so the id must be found through the app group in the
    // plug-in's entitlements.
    writeFile(environment.sharedContainer(QStringLiteral("group.test.render")) + QStringLiteral("/folders.json"),
              twoFolders);

    const Run run = render({"--folder", "B", "--family", "small", "--version", "27"});

    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    const QImage image(out());
    EXPECT_EQ(image.pixel(170, 170), version27);
}

TEST_F(RenderProgram, WithoutAVersionTheSystemVersionDraws)
{
    // Kept so that the variable can be put back for later tests in this process. A null array
    // means it was not set at all, which differs from set but empty.
    const QByteArray saved = qgetenv("QUILLO_SYSTEM_VERSION");
    // The minor number plays no part in the colour: 26.4 draws as 26 and 27.0 as 27. Each run
    // writes to the same out.png.
    for (const auto& [setting, colour] : {std::pair{"26.4", version26}, std::pair{"27.0", version27}}) {
        SCOPED_TRACE(setting);
        qputenv("QUILLO_SYSTEM_VERSION", setting);
        const Run run = render({"--folder", foldersFile(), "--family", "small"});
        ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
        EXPECT_EQ(QImage(out()).pixel(170, 170), colour);
    }
    // With no version in the arguments or in the environment, the program has to fall back to 27.
    qunsetenv("QUILLO_SYSTEM_VERSION");
    const Run run = render({"--folder", foldersFile(), "--family", "small"});
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    EXPECT_EQ(QImage(out()).pixel(170, 170), version27);
    if (!saved.isNull())
        qputenv("QUILLO_SYSTEM_VERSION", saved);
}

TEST_F(RenderProgram, AFolderIdIsLookedUpInTheGivenStorage)
{
    const QString storage = environment.root() + QStringLiteral("/storage");
    writeFile(storage + QStringLiteral("/folders.json"), twoFolders);

    // The folders are written only to this folder and not to the group's container, so the lookup
    // succeeds only if --storage is followed.
    const Run run = render({"--folder", "B", "--storage", storage, "--family", "small", "--version", "27"});

    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    EXPECT_EQ(QImage(out()).pixel(170, 170), version27);
}

struct Refusal {
    const char* name;
    QStringList arguments;
    // Needs to be only a part of the error text, so rows can name just the option at fault.
    const char* message;
};

class RenderRefusal : public RenderProgram, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RenderRefusal, ExitsWithStatusOneAndAMessage)
{
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("FOLDERS"), foldersFile());
    // EMPTY empties the folders file and then stands for its path. It gives a file that is valid
    // JSON but has no folder to draw.
    if (arguments.contains(QStringLiteral("EMPTY"))) {
        writeFile(foldersFile(), "[]");
        arguments.replaceInStrings(QStringLiteral("EMPTY"), foldersFile());
    }
    // NOPLUGIN is an order to the test and not an argument. It deletes the library but leaves the
    // bundle around it, and is then taken out so that the program does not see it.
    if (arguments.contains(QStringLiteral("NOPLUGIN")))
        QFile::remove(PluginLoader::pluginLibraryPath(PluginLoader::pluginBundlePath(appBundle())));
    arguments.removeAll(QStringLiteral("NOPLUGIN"));
    const QString storage = environment.root() + QStringLiteral("/storage");
    // Written for each row, though only those with STORAGE point to it. NOWHERE becomes a path
    // that the test does not create.
    writeFile(storage + QStringLiteral("/folders.json"), twoFolders);
    arguments.replaceInStrings(QStringLiteral("STORAGE"), storage);
    arguments.replaceInStrings(QStringLiteral("NOWHERE"), environment.root() + QStringLiteral("/nowhere"));

    const Run run = render(arguments);

    // Exactly 1: a crash would come back as -1 and fail here.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.error.contains(QString::fromUtf8(GetParam().message))) << run.error.toStdString();
    // A refused run must leave no picture, not even an empty file.
    EXPECT_FALSE(QFile::exists(out()));
}

// Messages are compared as UTF-8, so Chinese text written in another encoding fails too. An id
// that is not in the folders file and a storage without such a file give different messages. The
// last options tried are a version below 26, a scale of 0 and an option the command does not know.
INSTANTIATE_TEST_SUITE_P(
    WidgetHostRender, RenderRefusal,
    ::testing::Values(
        Refusal{"unknownFolderId", {"--folder", "C", "--family", "small", "--version", "27"}, "找不到文件夹 C"},
        Refusal{"unknownFolderIdInTheStorage",
                {"--folder", "C", "--storage", "STORAGE", "--family", "small"},
                "找不到文件夹 C"},
        Refusal{
            "storageWithoutAFile", {"--folder", "B", "--storage", "NOWHERE", "--family", "small"}, "找不到文件夹文件"},
        Refusal{"usageInReadableChinese",
                {"--folder", "FOLDERS"},
                "用法：quillo-widget-host render --folder 文件或文件夹ID --family small|medium|large"},
        Refusal{"fileWithoutFolders", {"--folder", "EMPTY", "--family", "small", "--version", "27"}, "没有文件夹"},
        Refusal{"familyOfNoWidget", {"--folder", "FOLDERS", "--family", "extraLarge", "--version", "27"}, "--family"},
        Refusal{"otherVersion", {"--folder", "FOLDERS", "--family", "small", "--version", "25"}, "--version"},
        Refusal{"noScale", {"--folder", "FOLDERS", "--family", "small", "--version", "27", "--scale", "0"}, "--scale"},
        Refusal{"missingFamily", {"--folder", "FOLDERS", "--version", "27"}, "缺少 --family"},
        Refusal{"unknownOption",
                {"--folder", "FOLDERS", "--family", "small", "--version", "27", "--fast"},
                "未知的参数 --fast"},
        Refusal{"noPlugin",
                {"NOPLUGIN", "--folder", "FOLDERS", "--family", "small", "--version", "27"},
                "找不到小组件插件"}),
    [](const auto& row) { return std::string(row.param.name); });
