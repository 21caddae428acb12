#include "AccessibilityBus.h"
#include "CanonicalUuid.h"
#include "DesktopSession.h"
#include "ProcessSession.h"
#include "RowName.h"
#include "SharedStore.h"
#include "SlotTaps.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

constexpr int waitLimit = 30000; // milliseconds; only reached when something is broken
// More than any screen has controls: a walk that goes round without meeting
// its control has lost its way.
constexpr int tabLimit = 60;
const QString app = QStringLiteral("quillo");

// The role|name of the node that has the keyboard, or empty: the last node
// that reports the focus, the pages and lists around it report it too.
QString focusedNode(const QStringList& tree)
{
    QString node;
    for (const QString& line : tree) {
        const QStringList fields = line.trimmed().split(QLatin1Char('|'));
        if (fields.size() >= 4 && fields[3].split(QLatin1Char(',')).contains(QLatin1String("focused")))
            node = fields[0] + QLatin1Char('|') + fields[1];
    }
    return node;
}

// Whether a node named `name` has `state` on.
bool hasState(const QStringList& tree, const QString& name, const QString& state)
{
    for (const QString& line : tree) {
        const QStringList fields = line.trimmed().split(QLatin1Char('|'));
        if (fields.size() >= 4 && fields[1] == name && fields[3].split(QLatin1Char(',')).contains(state))
            return true;
    }
    return false;
}

// The app on a desktop of the test's own (an X server and openbox, which
// gives its window the keyboard), used with key presses alone; the
// accessibility bus says where the keyboard is.
class AppKeyboardEndToEndTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        const QString missing = DesktopSession::missingProgram();
        if (!missing.isEmpty())
            GTEST_FAIL() << missing.toStdString() << " is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(m_bus.isRunning());
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
        base.remove(QStringLiteral("QT_QPA_PLATFORM"));
        logOpenedLinks(base, environment.root() + QStringLiteral("/bin"),
                       environment.root() + QStringLiteral("/opened.log"));
        m_desktop = std::make_unique<DesktopSession>(base, QColor(0x20, 0x40, 0x60));
        ASSERT_TRUE(m_desktop->isReady()) << m_desktop->failure().toStdString();
        m_environment = m_desktop->environment();
        m_bus.join(m_environment);
    }
    void TearDown() override
    {
        for (auto& program : m_apps)
            program.reset();
        endAppsOf(qgetenv("XDG_RUNTIME_DIR"));
        m_desktop.reset();
    }

    // Starts the app and gives its window the keyboard.
    void startApp(const QString& until)
    {
        m_apps.push_back(std::make_unique<ProcessSession>(
            QCoreApplication::applicationDirPath() + QLatin1Char('/') + app, QStringList{}, m_environment));
        ASSERT_FALSE(m_bus.tree(app, until).isEmpty()) << m_apps.back()->transcript().toStdString();
        QString window;
        ASSERT_TRUE(eventually([&] {
            const QList<DesktopSession::Client> clients = m_desktop->clientsBottomFirst();
            window = clients.isEmpty() ? QString() : clients.last().id;
            return !window.isEmpty();
        }));
        (void)m_desktop->run(QStringLiteral("xdotool"),
                             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        ASSERT_TRUE(eventually([&] { return m_desktop->activeWindow() == window; }));
    }

    // Key presses as xdotool names them ("Tab", "space", "ctrl+a").
    void keys(const QStringList& names) const
    {
        (void)m_desktop->run(QStringLiteral("xdotool"),
                             QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
                                 names);
    }
    void type(const QString& text) const
    {
        (void)m_desktop->run(QStringLiteral("xdotool"),
                             {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    // Waits until the keyboard is on `node` ("role|name").
    [[nodiscard]] bool focusIsOn(const QString& node, QString* seen) const
    {
        return QTest::qWaitFor(
            [&] {
                *seen = focusedNode(m_bus.tree(app));
                return *seen == node;
            },
            waitLimit);
    }
    void expectFocus(const QString& node) const
    {
        QString seen;
        EXPECT_TRUE(focusIsOn(node, &seen))
            << "the keyboard is on " << seen.toStdString() << ", not " << node.toStdString();
    }

    // Presses Tab until the keyboard is on `node`, each press once the last
    // has moved it.
    void tabTo(const QString& node) const
    {
        QString last = focusedNode(m_bus.tree(app));
        for (int press = 0; press < tabLimit && last != node; ++press) {
            keys({QStringLiteral("Tab")});
            QString seen;
            (void)QTest::qWaitFor(
                [&] {
                    seen = focusedNode(m_bus.tree(app));
                    return seen != last;
                },
                waitLimit);
            ASSERT_NE(seen.toStdString(), last.toStdString()) << "Tab did not move the keyboard";
            last = seen;
        }
        ASSERT_EQ(last.toStdString(), node.toStdString()) << "Tab never reached it in\n"
                                                          << m_bus.tree(app).join(QLatin1Char('\n')).toStdString();
    }

    // Opens the drop-down list `box` ("combo box|name") with Space, moves
    // down one item and checks the screen reader hears it: `moved` has the
    // keyboard, `chosen` is still the selected item. Escape closes the list.
    void expectListFollowsKeys(const QString& box, const QString& moved, const QString& chosen)
    {
        SCOPED_TRACE(box.toStdString());
        ASSERT_NO_FATAL_FAILURE(tabTo(box));
        keys({QStringLiteral("space")});
        keys({QStringLiteral("Down")});
        QStringList tree;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                tree = m_bus.tree(app);
                return hasState(tree, moved, QStringLiteral("focused")) &&
                       hasState(tree, chosen, QStringLiteral("selected")) &&
                       !hasState(tree, moved, QStringLiteral("selected"));
            },
            waitLimit))
            << tree.join(QLatin1Char('\n')).toStdString();
        keys({QStringLiteral("Escape")});
        expectFocus(box);
    }

    // The folders file as the app saves it, read afresh until it holds
    // `count` folders: the save comes after the last key press.
    [[nodiscard]] QList<QuilloModel> savedFolders(int count) const
    {
        QList<QuilloModel> folders;
        (void)QTest::qWaitFor(
            [&] {
                SharedStore shared;
                folders = shared.loadFolders();
                return folders.size() == count;
            },
            waitLimit);
        return folders;
    }

    // A new folder's slot editor for its first slot, opened by keys.
    void openFirstSlotOfANewFolder(const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|新建文件夹")));
        keys({QStringLiteral("space")});
        expectFocus(QStringLiteral("push button|取消"));
        ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("text|文件夹名称")));
        keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
        type(name);
        ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|编辑位置 1，未设置")));
        keys({QStringLiteral("space")});
        expectFocus(QStringLiteral("push button|取消"));
    }

    // 完成 in the slot editor, then 保存 in the folder editor; the keyboard
    // is on `after` in between.
    void finishAndSave(const QString& after)
    {
        ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|完成")));
        keys({QStringLiteral("space")});
        expectFocus(after);
        ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|保存")));
        keys({QStringLiteral("space")});
    }

    AccessibilityBus m_bus;
    std::unique_ptr<DesktopSession> m_desktop;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<ProcessSession>> m_apps;
};

// How the keyboard gets from the picker's search field to a result, and
// the key that chooses it.
struct PickerKeys {
    const char* description;
    bool byTab; // Tab until the cell has the keyboard, else Down once
    const char* choose;
};

// The picker walked with keys, among the applications of a data directory
// of the test's own.
class AppKeyboardPickerTest : public AppKeyboardEndToEndTest, public ::testing::WithParamInterface<PickerKeys> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppKeyboardEndToEndTest::SetUp());
        const QString share = environment.root() + QStringLiteral("/share");
        ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/applications")));
        QFile entry(share + QStringLiteral("/applications/org.example.Larkspur.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Larkspur Notes\nExec=true\n");
        entry.close();
        m_environment.insert(QStringLiteral("XDG_DATA_DIRS"), share);
    }
};

} // namespace

TEST_P(AppKeyboardPickerTest, AnApplicationIsSearchedChosenAndSavedWithKeysAlone)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("push button:新建文件夹")));
    ASSERT_NO_FATAL_FAILURE(openFirstSlotOfANewFolder(QStringLiteral("tools")));
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|选择应用")));
    keys({QStringLiteral("space")});
    expectFocus(QStringLiteral("push button|取消"));

    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("text|搜索应用")));
    type(QStringLiteral("larkspur"));
    const QString cell = QStringLiteral("push button|Larkspur Notes");
    if (GetParam().byTab) {
        ASSERT_NO_FATAL_FAILURE(tabTo(cell));
    } else {
        keys({QStringLiteral("Down")});
        expectFocus(cell);
    }
    keys({QLatin1String(GetParam().choose)});
    // The picker closes onto the row that opened it.
    expectFocus(QStringLiteral("push button|选择应用"));
    ASSERT_NO_FATAL_FAILURE(finishAndSave(QStringLiteral("push button|编辑位置 1，Larkspur Notes")));

    const QList<QuilloModel> saved = savedFolders(1);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].slots[0].launchKind, SlotLaunchKind::application);
    EXPECT_EQ(saved[0].slots[0].launchValue, QStringLiteral("org.example.Larkspur"));
    EXPECT_EQ(saved[0].slots[0].displayName, QStringLiteral("Larkspur Notes"));
}

INSTANTIATE_TEST_SUITE_P(Keys, AppKeyboardPickerTest,
                         ::testing::Values(PickerKeys{"Down from the search field, Return", false, "Return"},
                                           PickerKeys{"Tab to the cell, Space", true, "space"}),
                         [](const auto& row) { return rowName(row.param.description); });

TEST_F(AppKeyboardEndToEndTest, DropDownListsSayWhichItemTheKeysAreOnAndWhichIsChosen)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("push button:新建文件夹")));
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|新建文件夹")));
    keys({QStringLiteral("space")});
    ASSERT_NO_FATAL_FAILURE(expectListFollowsKeys(QStringLiteral("combo box|图标排布"),
                                                  QStringLiteral("4 行 × 4 列 · 16 个"),
                                                  QStringLiteral("3 行 × 3 列 · 9 个")));
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|编辑位置 1，未设置")));
    keys({QStringLiteral("space")});
    ASSERT_NO_FATAL_FAILURE(expectListFollowsKeys(QStringLiteral("combo box|打开方式"), QStringLiteral("应用"),
                                                  QStringLiteral("暂不设置")));
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("push button|选择应用")));
    keys({QStringLiteral("space")});
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("page tab|App Store")));
    keys({QStringLiteral("space")});
    ASSERT_NO_FATAL_FAILURE(expectListFollowsKeys(QStringLiteral("combo box|App Store 地区"), QStringLiteral("美国"),
                                                  QStringLiteral("中国大陆")));
}

TEST_F(AppKeyboardEndToEndTest, AFolderIsMadeNamedLinkedAndSavedWithKeysAlone)
{
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("push button:新建文件夹")));
    ASSERT_NO_FATAL_FAILURE(openFirstSlotOfANewFolder(QStringLiteral("daily")));

    // 打开方式 opens with Space; the arrows move to 自定义链接, Return takes it.
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("combo box|打开方式")));
    keys({QStringLiteral("space")});
    keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("text|应用链接")));
    type(QStringLiteral("https://example.com/today"));
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("text|名称")));
    type(QStringLiteral("today"));
    // Back where the person was, on the slot's button with its new name.
    ASSERT_NO_FATAL_FAILURE(finishAndSave(QStringLiteral("push button|编辑位置 1，today")));

    const QList<QuilloModel> saved = savedFolders(1);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, QStringLiteral("daily"));
    EXPECT_EQ(saved[0].slots[0].launchKind, SlotLaunchKind::url);
    EXPECT_EQ(saved[0].slots[0].launchValue, QStringLiteral("https://example.com/today"));
    EXPECT_EQ(saved[0].slots[0].displayName, QStringLiteral("today"));
}

TEST_F(AppKeyboardEndToEndTest, AConfigureLinkOpensAnEditorThatHasTheKeyboard)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("work"));
    ASSERT_TRUE(writeFoldersFile({folder}));
    ASSERT_NO_FATAL_FAILURE(startApp(QStringLiteral("push button:新建文件夹")));

    // The desktop's opener starts the app again with the link; the running
    // one shows it.
    QProcess later;
    later.setProcessEnvironment(m_environment);
    later.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + app,
                {QStringLiteral("quillo://configure/%1/2").arg(CanonicalUuid::toString(folder.id))});
    ASSERT_TRUE(later.waitForFinished(waitLimit));
    ASSERT_FALSE(m_bus.tree(app, QStringLiteral("dialog:位置 3")).isEmpty());
    expectFocus(QStringLiteral("push button|取消"));

    // The keys work in it at once: a name typed there is saved.
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("text|名称")));
    type(QStringLiteral("notes"));
    // The person came from no control of the folder editor: the keyboard
    // goes to its first.
    ASSERT_NO_FATAL_FAILURE(finishAndSave(QStringLiteral("push button|取消")));
    const auto savedName = [] { return SharedStore().loadFolders().value(0).slots.value(2).displayName; };
    (void)QTest::qWaitFor([&] { return savedName() == QLatin1String("notes"); }, waitLimit);
    EXPECT_EQ(savedName(), QStringLiteral("notes"));
}
