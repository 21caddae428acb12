#include "ContentLayout.h"
#include "FolderJson.h"
#include "OpenSlotIntent.h"
#include "PlacementStore.h"
#include "ProcessSession.h"
#include "QuilloWidgetBundle.h"
#include "SharedStore.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <unistd.h>

// The app and the widget host as a person uses them, on an X server of the
// test's own: clicks and keys go through xdotool; where the app's controls
// are comes from the app itself (QUILLO_APP_TRACE=1 answers "items").

namespace {

constexpr int waitLimit = 90000; // milliseconds; only reached when something is broken (or very slow)
constexpr int restMilliseconds = 300;
const QString linkTarget = QStringLiteral("https://example.com/e2e");

struct Item {
    QString name;
    QPoint centre;
    bool enabled = false;
    QString text;
};

class AppEndToEndTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "xdotool", "xdg-open", "xdg-mime"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                GTEST_FAIL() << program << " is needed (scripts/setup.sh installs it)";
        m_realOpener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        const QString bin = environment.root() + QStringLiteral("/bin");
        // The URL opener the app finds first on PATH logs what it is asked to open.
        writeFile(bin + QStringLiteral("/xdg-open"),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(opened()) + "'\n");
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
        // One picture in the pictures folder.
        const QString pictures = environment.root() + QStringLiteral("/Pictures");
        QDir().mkpath(pictures);
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(pictures + QStringLiteral("/cyan.png")));
        writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                  "XDG_PICTURES_DIR=\"" + QFile::encodeName(pictures) + "\"\n");

        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("PATH"),
                             bin + QLatin1Char(':') + m_environment.value(QStringLiteral("PATH")));
        m_environment.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
        m_environment.insert(QStringLiteral("QUILLO_APP_TRACE"), QStringLiteral("1"));
        m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_environment.remove(QStringLiteral("QUILLO_BUNDLE_DIR"));
        m_x = startXServer(m_environment, QStringLiteral("1280x900x24"));
        ASSERT_TRUE(m_x);
    }
    void TearDown() override
    {
        m_app.reset();
        m_host.reset();
        m_x.reset();
    }

    [[nodiscard]] QString opened() const { return environment.root() + QStringLiteral("/opened.log"); }
    [[nodiscard]] QString program(const char* name) const
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    }
    [[nodiscard]] QStringList icons() const
    {
        return QDir(environment.sharedContainer() + QStringLiteral("/Icons")).entryList(QDir::Files);
    }

    void start()
    {
        // One small widget, where the app's window does not cover it.
        const PlacedWidget widget = PlacedWidget::make(QStringLiteral("QuilloWidget27"),
                                                       WidgetKit::WidgetFamily::systemSmall, widgetPosition());
        ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save({widget}));
        m_host = std::make_unique<ProcessSession>(program("quillo-widget-host"), QStringList{}, m_environment);
        m_app = std::make_unique<ProcessSession>(program("quillo"), QStringList{}, m_environment);
        ASSERT_TRUE(m_app->next(QRegularExpression(QStringLiteral("^first-frame$")), waitLimit).hasMatch())
            << m_app->transcript().toStdString();
    }

    // The app's named items now, in drawing order; `m_moving` gets the
    // popups still coming up or going down.
    QList<Item> items()
    {
        m_app->write("items\n");
        QList<Item> found;
        m_moving.clear();
        static const QRegularExpression line(
            QStringLiteral("^(item (\\S+) (-?\\d+) (-?\\d+) ([01]) ?(.*)|moving (.*)|end)$"));
        for (;;) {
            const QRegularExpressionMatch match = m_app->next(line, waitLimit);
            if (!match.hasMatch() || match.captured(1) == QLatin1String("end"))
                return found;
            if (match.captured(1).startsWith(QLatin1String("moving ")))
                m_moving.append(match.captured(7));
            else
                found.append({match.captured(2), QPoint(match.captured(3).toInt(), match.captured(4).toInt()),
                              match.captured(5) == QLatin1String("1"), match.captured(6)});
        }
    }

    // The topmost enabled item of that name, once it has come to rest
    // (sheets slide in): at the same place for a while.
    std::optional<Item> waitFor(const QString& name, const QString& text = {})
    {
        std::optional<Item> shown;
        std::optional<QPoint> before;
        QElapsedTimer still;
        (void)QTest::qWaitFor(
            [&] {
                shown.reset();
                for (const Item& item : items())
                    if (item.name == name && item.enabled && (text.isEmpty() || item.text == text))
                        shown = item;
                const std::optional<QPoint> now = shown ? std::optional(shown->centre) : std::nullopt;
                if (!now || now != before)
                    still.start();
                before = now;
                // Two looks within one frame agree while a sheet is still
                // sliding; a frame can take long on a busy machine.
                return now && still.elapsed() >= restMilliseconds;
            },
            waitLimit);
        return shown;
    }

    // What the app shows now, for failure messages.
    std::string shownItems()
    {
        QStringList lines;
        for (const Item& item : items())
            lines.append(QStringLiteral("%1 (%2, %3) %4 %5")
                             .arg(item.name)
                             .arg(item.centre.x())
                             .arg(item.centre.y())
                             .arg(item.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"), item.text));
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // Gone, and its sheet down: while a sheet moves, its dimmed overlay
    // takes the clicks.
    bool waitGone(const QString& name)
    {
        const bool gone = QTest::qWaitFor(
            [&] {
                const QList<Item> shown = items();
                return m_moving.isEmpty() &&
                       std::none_of(shown.begin(), shown.end(), [&](const Item& item) { return item.name == name; });
            },
            waitLimit);
        if (!gone)
            ADD_FAILURE() << name.toStdString() << " is still shown, or a sheet still moves ("
                          << m_moving.join(QLatin1Char(' ')).toStdString() << "):\n"
                          << shownItems();
        return gone;
    }

    bool anyText(const QString& text)
    {
        return QTest::qWaitFor(
            [&] {
                const QList<Item> shown = items();
                return std::any_of(shown.begin(), shown.end(), [&](const Item& item) { return item.text == text; });
            },
            waitLimit);
    }

    void xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(process.waitForFinished(waitLimit));
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(QLatin1Char(' ')).toStdString();
    }
    void clickAt(QPoint at)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
    }
    void click(const QString& name, const QString& text = {})
    {
        const std::optional<Item> item = waitFor(name, text);
        ASSERT_TRUE(item) << "no " << name.toStdString() << "\n" << m_app->transcript().toStdString();
        clickAt(item->centre);
    }
    void type(const QString& text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    [[nodiscard]] QList<QuilloModel> stored() { return m_store.loadFolders(); }

    // The widget host's next repaint of a widget: its button count.
    int nextRepaint()
    {
        static const QRegularExpression repaint(QStringLiteral("^repainted \\S+ \\S+ small buttons=(\\d+)$"));
        const QRegularExpressionMatch match = m_host->next(repaint, waitLimit);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // Clicks the middle of the slot at `index` as the desktop shows it.
    void tapWidgetSlot(const QuilloModel& folder, int index)
    {
        Content::Environment drawn;
        drawn.widgetFamily = WidgetKit::WidgetFamily::systemSmall;
        const ContentLayout layout(QuilloWidget27::content({QDateTime::currentDateTimeUtc(), {}, folder, false}),
                                   WidgetKit::displaySize(WidgetKit::WidgetFamily::systemSmall), drawn);
        for (const ContentLayout::ButtonArea& button : layout.buttons()) {
            const std::optional<SlotAddress> address = SlotAddress::from(button.intent.parameters);
            if (address && address->slotIndex == index) {
                clickAt(widgetPosition() + button.rect.center().toPoint());
                return;
            }
        }
        FAIL() << "no button for slot " << index;
    }
    [[nodiscard]] static QPoint widgetPosition() { return {900, 100}; }

    QString m_realOpener;
    QProcessEnvironment m_environment;
    SharedStore m_store;
    std::unique_ptr<ProcessSession> m_x;
    std::unique_ptr<ProcessSession> m_host;
    std::unique_ptr<ProcessSession> m_app;
    QStringList m_moving;
};

} // namespace

TEST_F(AppEndToEndTest, APersonMakesAFolderUsesItOnTheDesktopAndDeletesIt)
{
    start();
    ASSERT_EQ(nextRepaint(), 0) << "the placed widget shows its empty view first";

    // A new folder; slot 1 opens an application from the catalog.
    click(QStringLiteral("newFolderToolButton"));
    click(QStringLiteral("cell-0"));
    click(QStringLiteral("chooseApplicationButton"));
    click(QStringLiteral("sourceButton"), QStringLiteral("常用"));
    click(QStringLiteral("resultCell"));
    ASSERT_TRUE(waitGone(QStringLiteral("ApplicationPickerView")));
    click(QStringLiteral("finishButton"));
    ASSERT_TRUE(waitGone(QStringLiteral("SlotEditorView")));

    // Slot 2 opens a link.
    click(QStringLiteral("cell-1"));
    click(QStringLiteral("kindPicker"));
    click(QStringLiteral("kind-3"), QStringLiteral("自定义链接"));
    click(QStringLiteral("linkField"));
    type(linkTarget);
    click(QStringLiteral("finishButton"));
    ASSERT_TRUE(waitGone(QStringLiteral("SlotEditorView")));

    // Slot 3 gets a picture as its icon.
    click(QStringLiteral("cell-2"));
    click(QStringLiteral("photoButton"));
    click(QStringLiteral("photoCell"));
    ASSERT_TRUE(waitGone(QStringLiteral("photoGrid")));
    click(QStringLiteral("finishButton"));
    ASSERT_TRUE(waitGone(QStringLiteral("SlotEditorView")));

    click(QStringLiteral("saveButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().size() == 1; }, waitLimit)) << m_app->transcript().toStdString();
    const QuilloModel folder = stored().first();
    EXPECT_EQ(folder.name, QStringLiteral("新文件夹"));
    EXPECT_EQ(folder.slots[0].launchKind, SlotLaunchKind::application);
    EXPECT_TRUE(folder.slots[0].applicationName.has_value());
    EXPECT_EQ(folder.slots[1].launchKind, SlotLaunchKind::url);
    EXPECT_EQ(folder.slots[1].launchValue, linkTarget);
    ASSERT_TRUE(folder.slots[2].iconFileName.has_value());
    EXPECT_TRUE(icons().contains(*folder.slots[2].iconFileName));

    // The widget shows the only folder, with its two targets as buttons.
    int buttons = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (buttons = nextRepaint()) == 2 || buttons < 0; }, waitLimit));
    EXPECT_EQ(buttons, 2) << m_host->transcript().toStdString();

    // A tap on slot 2 reaches the URL opener through the app.
    tapWidgetSlot(folder, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened()); }, waitLimit));
    EXPECT_EQ(readFileBytes(opened()), (linkTarget + QLatin1Char('\n')).toUtf8());

    // The desktop's opener hands a configure link to the running app.
    QProcess opener;
    QProcessEnvironment desktop = m_environment;
    opener.setProcessEnvironment(desktop);
    opener.start(m_realOpener,
                 {QStringLiteral("quillo://configure/%1/3").arg(folder.id.toString(QUuid::WithoutBraces))});
    ASSERT_TRUE(opener.waitForFinished(waitLimit));
    EXPECT_TRUE(m_app->next(QRegularExpression(QStringLiteral("^configure-request \\S+ 3$")), waitLimit).hasMatch());
    EXPECT_TRUE(anyText(QStringLiteral("位置 4")));

    // Deleting the folder empties the widget and leaves no icon behind. The
    // button is at the end of the editor's list.
    click(QStringLiteral("cancelButton"));
    ASSERT_TRUE(waitGone(QStringLiteral("SlotEditorView")));
    const std::optional<Item> list = waitFor(QStringLiteral("FolderEditorView"));
    ASSERT_TRUE(list);
    xdotool({QStringLiteral("mousemove"), QString::number(list->centre.x()), QString::number(list->centre.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("30"), QStringLiteral("5")});
    click(QStringLiteral("deleteButton"));
    click(QStringLiteral("confirmButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored().isEmpty(); }, waitLimit));
    EXPECT_TRUE(QTest::qWaitFor([&] { return (buttons = nextRepaint()) == 0 || buttons < 0; }, waitLimit));
    EXPECT_EQ(buttons, 0);
    // The app deletes the icons after its save, which the widget may show first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return icons().isEmpty(); }, waitLimit))
        << icons().join(QLatin1Char(' ')).toStdString() << "\n"
        << m_app->transcript().toStdString();
}

TEST_F(AppEndToEndTest, AnInstalledApplicationAndAShortcutRunFromTheDesktop)
{
    // One installed application (in a data directory of the test's own, before
    // the system's) and one shortcut; each writes its marker when it runs.
    const QString bin = environment.root() + QStringLiteral("/bin");
    const QString marker = bin + QStringLiteral("/marker");
    writeFile(marker, "#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(environment.root()) + "/'\"$1\".marker\n");
    QFile::setPermissions(marker, QFile::ReadOwner | QFile::ExeOwner);
    const QString data = environment.root() + QStringLiteral("/system-data");
    writeFile(data + QStringLiteral("/applications/quillo-e2e-marker.desktop"),
              "[Desktop Entry]\nType=Application\nName=Marker\nName[zh_CN]=标记应用\nExec=" +
                  QFile::encodeName(marker) + " app\n");
    const QString shortcut = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/quillo/shortcuts/e2e 记录");
    writeFile(shortcut, "#!/bin/sh\n'" + QFile::encodeName(marker) + "' shortcut\n");
    QFile::setPermissions(shortcut, QFile::ReadOwner | QFile::ExeOwner);
    m_environment.insert(
        QStringLiteral("XDG_DATA_DIRS"),
        data + QLatin1Char(':') +
            m_environment.value(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share")));
    const auto ran = [&](const char* name) {
        return QTest::qWaitFor(
            [&] { return QFile::exists(environment.root() + QStringLiteral("/%1.marker").arg(QLatin1String(name))); },
            waitLimit);
    };

    start();
    ASSERT_EQ(nextRepaint(), 0) << "the placed widget shows its empty view first";

    // Slot 1: the installed application, from the picker's first page.
    click(QStringLiteral("newFolderToolButton"));
    click(QStringLiteral("cell-0"));
    click(QStringLiteral("chooseApplicationButton"));
    click(QStringLiteral("resultCell"), QStringLiteral("标记应用"));
    ASSERT_TRUE(waitGone(QStringLiteral("ApplicationPickerView")));
    click(QStringLiteral("finishButton"));
    ASSERT_TRUE(waitGone(QStringLiteral("SlotEditorView")));

    // Slot 2: the shortcut, picked under the name field.
    click(QStringLiteral("cell-1"));
    click(QStringLiteral("kindPicker"));
    click(QStringLiteral("kind-2"), QStringLiteral("快捷指令"));
    click(QStringLiteral("shortcutSuggestion"), QStringLiteral("e2e 记录"));
    click(QStringLiteral("finishButton"));
    ASSERT_TRUE(waitGone(QStringLiteral("SlotEditorView")));

    click(QStringLiteral("saveButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().size() == 1; }, waitLimit)) << m_app->transcript().toStdString();
    const QuilloModel folder = stored().first();
    EXPECT_EQ(folder.slots[0].launchKind, SlotLaunchKind::application);
    EXPECT_EQ(folder.slots[0].launchValue, QStringLiteral("desktop.quillo-e2e-marker"));
    EXPECT_EQ(folder.slots[0].applicationName, QStringLiteral("标记应用"));
    EXPECT_EQ(folder.slots[1].launchKind, SlotLaunchKind::shortcut);
    EXPECT_EQ(folder.slots[1].launchValue, QStringLiteral("e2e 记录"));
    EXPECT_EQ(folder.slots[1].displayName, QStringLiteral("e2e 记录")) << "a picked shortcut names an unnamed slot";

    int buttons = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (buttons = nextRepaint()) == 2 || buttons < 0; }, waitLimit));
    ASSERT_EQ(buttons, 2) << m_host->transcript().toStdString();

    // Each tap runs its target through the app; nothing reaches the URL opener.
    tapWidgetSlot(folder, 0);
    EXPECT_TRUE(ran("app")) << m_app->transcript().toStdString();
    tapWidgetSlot(folder, 1);
    EXPECT_TRUE(ran("shortcut")) << m_app->transcript().toStdString();
    EXPECT_FALSE(QFile::exists(opened()));

    // A link from elsewhere, through the desktop's opener: the slot's
    // shortcut runs as its tap did; any other shortcut asks first.
    const QString other = QFileInfo(shortcut).path() + QStringLiteral("/e2e 其他");
    writeFile(other, "#!/bin/sh\n'" + QFile::encodeName(marker) + "' other\n");
    QFile::setPermissions(other, QFile::ReadOwner | QFile::ExeOwner);
    const auto openLink = [&](const QString& name) {
        QProcess opener;
        opener.setProcessEnvironment(m_environment);
        opener.start(m_realOpener, {QStringLiteral("shortcuts://run-shortcut?name=") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(name))});
        EXPECT_TRUE(opener.waitForFinished(waitLimit));
    };
    ASSERT_TRUE(QFile::remove(environment.root() + QStringLiteral("/shortcut.marker")));
    openLink(QStringLiteral("e2e 记录"));
    EXPECT_TRUE(ran("shortcut")) << m_app->transcript().toStdString();
    openLink(QStringLiteral("e2e 其他"));
    click(QStringLiteral("confirmButton"), QStringLiteral("运行"));
    EXPECT_TRUE(ran("other")) << m_app->transcript().toStdString();
}

// A ".quillo" file the desktop opens with a later start of the app (as a
// file manager does) goes to the running app, which imports it after asking.
TEST_F(AppEndToEndTest, AFileGivenToALaterStartIsImportedByTheRunningAppAfterAsking)
{
    const QString file = environment.root() + QStringLiteral("/带来的.quillo");
    ASSERT_TRUE(writeFoldersFile({QuilloModel::blank(QStringLiteral("带来的"))}));
    QProcess tool;
    tool.setProcessEnvironment(m_environment);
    tool.start(program("quillo-tool"), {QStringLiteral("export"), file});
    ASSERT_TRUE(tool.waitForFinished(waitLimit));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    ASSERT_TRUE(writeFoldersFile({QuilloModel::blank(QStringLiteral("原有"))}));
    m_app = std::make_unique<ProcessSession>(program("quillo"), QStringList{}, m_environment);
    ASSERT_TRUE(m_app->next(QRegularExpression(QStringLiteral("^first-frame$")), waitLimit).hasMatch())
        << m_app->transcript().toStdString();

    QProcess later;
    later.setProcessEnvironment(m_environment);
    later.setWorkingDirectory(environment.root());
    // Named as the file manager's directory sees it.
    later.start(program("quillo"), {QStringLiteral("带来的.quillo")});
    ASSERT_TRUE(later.waitForFinished(waitLimit));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();

    ASSERT_TRUE(waitFor(QStringLiteral("confirmButton"), QStringLiteral("导入"))) << shownItems();
    EXPECT_EQ(stored().size(), 1) << "nothing before the answer";
    click(QStringLiteral("confirmButton"), QStringLiteral("导入"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().size() == 2; }, waitLimit)) << shownItems();
    EXPECT_EQ(stored().first().name, QStringLiteral("原有"));
    EXPECT_EQ(stored().last().name, QStringLiteral("带来的"));
    EXPECT_TRUE(waitFor(QStringLiteral("okButton"))) << "the notice of the import\n" << shownItems();
}
