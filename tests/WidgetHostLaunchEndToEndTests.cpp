/*
 * Starts the widget host on a private X server, clicks its slots with xdotool and looks for what
 * the clicks leave behind: a line in the log of opened links, a marker file, or an error line in
 * the host's trace. The fixture builds one process environment, starts the server with it and then
 * gives it to the host and to xdotool. A test writes the folders first, starts the host, waits for
 * the repaint line with the expected number of buttons, and only then taps.
 */
#include "FolderJson.h"
#include "PlacementStore.h"
#include "ProcessSession.h"
#include "SlotTaps.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int waitLimit = 30000; // milliseconds; only reached when something is broken
// Used twice: as the position stored for the host and as the offset tap() adds to a slot's centre,
// so both must stay the same value.
const QPoint widgetPosition(100, 100);

class WidgetHostLaunchEndToEndTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        // A missing program fails the test instead of skipping it. The failure leaves SetUp at
        // once, and TearDown still runs, with no host and no server to reset.
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_FAIL() << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
        const QString bin = environment.root() + QStringLiteral("/bin");
        // An installed application whose command leaves a mark.
        writeScript(bin + QStringLiteral("/mark"), "touch '" + QFile::encodeName(marker()) + "'");
        // The file name without its suffix, org.example.Marker, is the identifier the application
        // slot launches.
        writeFile(environment.root() + QStringLiteral("/apps/applications/org.example.Marker.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Marker\nExec=" + QFile::encodeName(bin) + "/mark\n");

        m_environment = QProcessEnvironment::systemEnvironment();
        // The desktop's URL opener logs what it is asked to open.
        logOpenedLinks(m_environment, bin, opened());
        // Replaces the system's data directories, so that the lookup there finds the marker's
        // entry and not the applications of the machine running the test.
        m_environment.insert(QStringLiteral("XDG_DATA_DIRS"), environment.root() + QStringLiteral("/apps"));
        m_environment.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
        m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_environment.remove(QStringLiteral("QUILLO_BUNDLE_DIR"));
        // The environment is handed over after the changes above; the host and xdotool are started
        // with it later, so they meet on this server.
        m_x = startXServer(m_environment, QStringLiteral("800x600x24"));
        ASSERT_TRUE(m_x);
    }
    void TearDown() override
    {
        // The order matters: the host goes first, then the apps that taps started in the
        // background, and the X server last, so that neither loses its display while still
        // running.
        m_host.reset();
        endAppsOf(qgetenv("XDG_RUNTIME_DIR"));
        m_x.reset();
    }

    [[nodiscard]] QString opened() const { return environment.root() + QStringLiteral("/opened.log"); }
    [[nodiscard]] QString marker() const { return environment.root() + QStringLiteral("/marker"); }

    void startHost(const QuilloModel& folder)
    {
        // The placement is saved before the process starts, because the host reads it at its
        // start. With a widget already stored, the test knows where on the screen to click.
        PlacedWidget widget =
            PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemSmall, widgetPosition);
        ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save({widget}));
        m_host = std::make_unique<ProcessSession>(QCoreApplication::applicationDirPath() +
                                                      QStringLiteral("/quillo-widget-host"),
                                                  QStringList{}, m_environment);
        // Kept for tap(), which works out slot positions from this copy and not from the folders
        // file.
        m_folder = folder;
    }

    // quillo-tool with this storage directory; its exit code.
    int tool(const QString& storage, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment toolEnvironment = programEnvironment();
        // Keeps the tool off the session bus, so that it works on the given storage directory by
        // itself.
        toolEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        process.setProcessEnvironment(toolEnvironment);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-tool"),
                      QStringList{QStringLiteral("--storage"), storage} + arguments);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method has to
        // return the exit code.
        EXPECT_TRUE(process.waitForFinished(waitLimit));
        // Anything on standard error fails the test, even when the exit code is 0.
        EXPECT_EQ(process.readAllStandardError(), QByteArray());
        return process.exitCode();
    }

    QRegularExpressionMatch next(const QRegularExpression& pattern) { return m_host->next(pattern, waitLimit); }

    // Clicks the middle of slot `index` as the desktop shows it.
    void tap(int index)
    {
        const QPoint centre = slotCentre(m_folder, WidgetKit::WidgetFamily::systemSmall, index);
        // (-1, -1) stands for a slot without a centre; adding the widget's position would turn it
        // into (99, 99), a plausible click just outside the widget.
        ASSERT_NE(centre, QPoint(-1, -1));
        // From widget to screen coordinates: a centre of (40, 50) is clicked at (140, 150).
        const QPoint at = widgetPosition + centre;
        QProcess xdotool;
        xdotool.setProcessEnvironment(m_environment);
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(xdotool.waitForFinished(waitLimit));
        EXPECT_EQ(xdotool.exitCode(), 0);
    }

    QProcessEnvironment m_environment;
    std::unique_ptr<ProcessSession> m_x;
    // Declared after the server, so it is also destroyed before it if TearDown has not reset both.
    std::unique_ptr<ProcessSession> m_host;
    QuilloModel m_folder;
};

} // namespace

TEST_F(WidgetHostLaunchEndToEndTest, TappingASlotOpensItsTargetThroughTheApp)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("打开"));
    // The query holds "&", "=" and ";", which a shell or a careless URL split would cut at; the
    // log must show the link whole.
    folder.slots[0] =
        targetSlot(QStringLiteral("链接"), SlotLaunchKind::url, QStringLiteral("https://example.com/p?q=1&r=;x"));
    folder.slots[1] =
        targetSlot(QStringLiteral("标记"), SlotLaunchKind::application, QStringLiteral("org.example.Marker"));
    ASSERT_TRUE(writeFoldersFile({folder}));
    startHost(folder);
    // Two buttons mean that both slots are drawn and can be clicked; a tap before this line could
    // hit nothing.
    ASSERT_TRUE(next(QRegularExpression(QStringLiteral("^repainted \\S+ QuilloWidget27 small buttons=2$"))).hasMatch())
        << m_host->transcript().toStdString();

    tap(0); // the link: the app is started in the background and opens it
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened()); }, waitLimit));
    EXPECT_EQ(readFileBytes(opened()), QByteArray("https://example.com/p?q=1&r=;x\n"));

    tap(1); // the application: its desktop entry is launched
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker()); }, waitLimit));

    // The folder is deleted behind the widget's back (no reload request):
    // the tap reaches the app, which cannot find it.
    writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"), "[]");
    // m_folder still holds the slot, so the click lands where the widget goes on showing it
    // although the file is now an empty list.
    tap(0);
    const QRegularExpressionMatch error = next(QRegularExpression(QStringLiteral("^error \\S+ (.*)$")));
    ASSERT_TRUE(error.hasMatch());
    EXPECT_EQ(error.captured(1), QStringLiteral("未能打开。请确认目标 App 已安装，或检查快捷指令名称和链接。"));
}

TEST_F(WidgetHostLaunchEndToEndTest, AFolderCarriedFromAnotherStorageOpensItsTarget)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("带来的"));
    folder.slots[0] =
        targetSlot(QStringLiteral("链接"), SlotLaunchKind::url, QStringLiteral("https://example.com/carried"));
    const QString elsewhere = environment.root() + QStringLiteral("/elsewhere");
    // If encoding fails, an empty file is written and the export below has no folder to carry.
    writeFile(elsewhere + QStringLiteral("/folders.json"), FolderJson::encodeFolders({folder}).value_or(QByteArray()));
    const QString carried = environment.root() + QStringLiteral("/带来的.quillo");
    ASSERT_EQ(tool(elsewhere, {QStringLiteral("export"), carried}), 0);
    // The import has to end before the host starts, so that the first drawing already has the
    // folder and its one button.
    ASSERT_EQ(tool(environment.sharedContainer(), {QStringLiteral("import"), carried}), 0);

    startHost(folder);
    ASSERT_TRUE(next(QRegularExpression(QStringLiteral("^repainted \\S+ QuilloWidget27 small buttons=1$"))).hasMatch())
        << m_host->transcript().toStdString();
    tap(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened()); }, waitLimit));
    EXPECT_EQ(readFileBytes(opened()), QByteArray("https://example.com/carried\n"));
}
