/*
 * Runs the built app on an X server and an accessibility bus of its own, and checks that what a
 * screen reader is told agrees with the controls and with what is saved. The fixture prepares one
 * environment, starts the X server and then the app in it, and waits for the new-folder button
 * before a test begins. Tests then alternate between press, which acts on a node written
 * role:name, and expect, which polls the tree until every row written role|name holds. The polling
 * absorbs the delay between an action and the tree that shows it, so no fixed sleeps are needed.
 */
#include "AccessibilityBus.h"
#include "ProcessSession.h"
#include "SharedStore.h"
#include "SlotTaps.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int waitLimit = 30000; // milliseconds; only reached when something is broken
// Serves twice: as the executable's file name beside the test program, and as the name the bus is
// asked for.
const QString app = QStringLiteral("quillo");

// A node of the tree as the tables write it: role|name|states|value, the
// states those the script reports ("checked", "focused", …).
QString shownNode(const QString& line)
{
    // The third field is left out, so one|two|three|four|five becomes one|two|four|five. A line
    // with fewer than five fields gives an empty string, which holds() skips because it splits
    // into one field, not four.
    const QStringList fields = line.trimmed().split(QLatin1Char('|'));
    if (fields.size() < 5)
        return {};
    return QStringList{fields[0], fields[1], fields[3], fields[4]}.join(QLatin1Char('|'));
}

// What a screen reader is told of a control, and whether a state is on.
struct Expected {
    QString node;  // "role|name"
    QString state; // one state that must be on ("checked"), or "!checked" for off; empty for none
    QString value; // "current/minimum..maximum", or empty when not checked
};

// The app on a bus of the test's own, met and pressed as a screen reader
// meets and presses it.
class AppAccessibilityEndToEndTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        // GTEST_FAIL returns from SetUp, and a fatal failure here keeps the test body from
        // running, so a missing program is reported by name and not as a later timeout.
        for (const char* program : {"Xvfb", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                GTEST_FAIL() << program << " is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(m_bus.isRunning());
        // The app is given this copy when it starts, so the copy must be complete by then; a later
        // change does not reach a running process.
        m_environment = QProcessEnvironment::systemEnvironment();
        logOpenedLinks(m_environment, environment.root() + QStringLiteral("/bin"),
                       environment.root() + QStringLiteral("/opened.log"));
        // An inherited platform choice, such as offscreen, would keep the app off the X server
        // started below.
        m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_bus.join(m_environment);
        m_x = startXServer(m_environment, QStringLiteral("800x900x24"));
        ASSERT_TRUE(m_x);
        m_app = std::make_unique<ProcessSession>(QCoreApplication::applicationDirPath() + QLatin1Char('/') + app,
                                                 QStringList{}, m_environment);
        // An empty tree means the button was not found, and the app's transcript then goes into
        // the message. Once this passes, a test can press the button straight away.
        ASSERT_FALSE(m_bus.tree(app, QStringLiteral("push button:新建文件夹")).isEmpty())
            << m_app->transcript().toStdString();
    }
    void TearDown() override
    {
        // googletest calls TearDown even when SetUp failed part way, so either pointer may still
        // be null, which reset accepts. The app goes before the X server it draws on.
        m_app.reset();
        endAppsOf(qgetenv("XDG_RUNTIME_DIR"));
        m_x.reset();
    }

    // The node is written with a colon here, unlike the role|name of Expected. A failed ASSERT
    // leaves only this method; the test body goes on to its next line.
    void press(const QString& node, const QString& action = QStringLiteral("Press"))
    {
        ASSERT_TRUE(m_bus.act(app, node, action)) << node.toStdString() << "\n" << m_app->transcript().toStdString();
    }

    // Waits until every row holds in the tree; fails naming the first that does not.
    void expect(const QList<Expected>& rows)
    {
        QString missing;
        QStringList tree;
        // Each round reads a new tree and needs all rows to hold in that one tree, so rows cannot
        // be met one by one at different moments. After a timeout, missing and tree describe the
        // last round.
        const bool held = QTest::qWaitFor(
            [&] {
                tree = m_bus.tree(app);
                missing.clear();
                for (const Expected& row : rows)
                    if (!holds(tree, row)) {
                        missing = row.node + QLatin1Char(' ') + row.state + QLatin1Char(' ') + row.value;
                        return false;
                    }
                return true;
            },
            waitLimit);
        EXPECT_TRUE(held) << missing.toStdString() << "\n" << tree.join(QLatin1Char('\n')).toStdString();
    }

    // No page without a name is read out before the controls inside it.
    void expectNoUnnamedPage()
    {
        // The tree is read once, without waiting. A page with an empty name shows as "page tab|",
        // with nothing after the bar.
        const QStringList nodes = accessibleNodes(m_bus.tree(app), 2);
        EXPECT_FALSE(nodes.contains(QStringLiteral("page tab|"))) << nodes.join(QLatin1Char('\n')).toStdString();
    }

    static bool holds(const QStringList& tree, const Expected& row)
    {
        // One matching node is enough: when a node has the right role and name but the wrong state
        // or value, the search goes on to later ones. With no such node the result is false even
        // for "!checked", which means present with the state off.
        for (const QString& line : tree) {
            const QStringList fields = shownNode(line).split(QLatin1Char('|'));
            if (fields.size() != 4 || fields[0] + QLatin1Char('|') + fields[1] != row.node)
                continue;
            const QStringList states = fields[2].split(QLatin1Char(','));
            const bool off = row.state.startsWith(QLatin1Char('!'));
            const QString state = off ? row.state.mid(1) : row.state;
            // The comparison catches a mismatch in both directions. For "checked", off is false,
            // so a node without the state is skipped; for "!checked", off is true, so a node with
            // it is skipped.
            if (!state.isEmpty() && states.contains(state) == off)
                continue;
            if (!row.value.isEmpty() && fields[3] != row.value)
                continue;
            return true;
        }
        return false;
    }

    AccessibilityBus m_bus;
    QProcessEnvironment m_environment;
    std::unique_ptr<ProcessSession> m_x;
    std::unique_ptr<ProcessSession> m_app;
};

} // namespace

TEST_F(AppAccessibilityEndToEndTest, TheFolderEditorReadsAndActsAsItsScreenShows)
{
    expect({{QStringLiteral("page tab|文件夹"), QStringLiteral("checked"), {}},
            {QStringLiteral("page tab|使用帮助"), QStringLiteral("!checked"), {}}});
    expectNoUnnamedPage();
    // A tab is chosen by either of its actions; the help's sections are headings.
    press(QStringLiteral("page tab:使用帮助"), QStringLiteral("Toggle"));
    expect({{QStringLiteral("page tab|使用帮助"), QStringLiteral("checked"), {}},
            {QStringLiteral("page tab|文件夹"), QStringLiteral("!checked"), {}},
            {QStringLiteral("heading|1 · 在 App 内设置打开目标与图标"), {}, {}}});
    expectNoUnnamedPage();
    // Toggling the tab that is already chosen must leave it chosen, not switch it off.
    press(QStringLiteral("page tab:使用帮助"), QStringLiteral("Toggle"));
    expect({{QStringLiteral("page tab|使用帮助"), QStringLiteral("checked"), {}}});
    press(QStringLiteral("page tab:文件夹"));
    expect({{QStringLiteral("page tab|文件夹"), QStringLiteral("checked"), {}}});
    press(QStringLiteral("push button:新建文件夹"));

    // The sheet is a dialog named after it, with its controls right inside;
    // the keyboard is on its first control.
    expect({{QStringLiteral("dialog|新建文件夹"), {}, {}},
            {QStringLiteral("heading|组件预览"), {}, {}},
            {QStringLiteral("push button|取消"), QStringLiteral("focused"), {}},
            {QStringLiteral("push button|保存"), {}, {}},
            {QStringLiteral("text|文件夹名称"), {}, {}},
            {QStringLiteral("page tab list|组件尺寸"), {}, {}},
            {QStringLiteral("check box|小号"), QStringLiteral("checked"), {}},
            {QStringLiteral("check box|中号"), QStringLiteral("!checked"), {}},
            {QStringLiteral("combo box|图标排布"), {}, {}},
            {QStringLiteral("push button|编辑位置 1，未设置"), {}, {}},
            {QStringLiteral("check box|显示图标名称"), QStringLiteral("!checked"), {}},
            {QStringLiteral("check box|调整图标和边距"), QStringLiteral("!checked"), {}}});

    // Each kind of control pressed as a screen reader does, and what it did.
    struct Step {
        // Written role:name, as press takes it; the rows in after use role|name.
        QString node;
        QString action;
        QList<Expected> after;
    };
    // The steps share one open sheet and run in order, each starting from what the last one left.
    // The slider steps follow the box whose rows wait for the sliders. They move the corner from
    // 24 to 26 and the spacing from 10 to 9, the values looked for in the saved folder below.
    const Step steps[] = {
        {QStringLiteral("check box:大号"),
         QStringLiteral("Toggle"),
         {{QStringLiteral("check box|大号"), QStringLiteral("checked"), {}},
          {QStringLiteral("check box|小号"), QStringLiteral("!checked"), {}},
          {QStringLiteral("check box|中号"), QStringLiteral("!checked"), {}}}},
        {QStringLiteral("check box:中号"),
         QStringLiteral("Press"),
         {{QStringLiteral("check box|中号"), QStringLiteral("checked"), {}},
          {QStringLiteral("check box|大号"), QStringLiteral("!checked"), {}}}},
        {QStringLiteral("check box:显示图标名称"),
         QStringLiteral("Toggle"),
         {{QStringLiteral("check box|显示图标名称"), QStringLiteral("checked"), {}}}},
        {QStringLiteral("check box:调整图标和边距"),
         QStringLiteral("Press"),
         {{QStringLiteral("check box|调整图标和边距"), QStringLiteral("checked"), {}},
          {QStringLiteral("slider|图标大小"), {}, QStringLiteral("100/50..100")},
          {QStringLiteral("slider|图标间距"), {}, QStringLiteral("10/0..24")},
          {QStringLiteral("slider|组件边距"), {}, QStringLiteral("12/0..24")},
          {QStringLiteral("slider|图标圆角"), {}, QStringLiteral("24/0..36")}}},
        {QStringLiteral("slider:图标圆角"),
         QStringLiteral("Increase"),
         {{QStringLiteral("slider|图标圆角"), {}, QStringLiteral("26/0..36")}, {QStringLiteral("label|26%"), {}, {}}}},
        {QStringLiteral("slider:图标间距"),
         QStringLiteral("Decrease"),
         {{QStringLiteral("slider|图标间距"), {}, QStringLiteral("9/0..24")}, {QStringLiteral("label|9 pt"), {}, {}}}},
    };
    for (const Step& step : steps) {
        // Without the trace, a failure inside press or expect would not say which step was
        // running.
        SCOPED_TRACE(step.node.toStdString() + " " + step.action.toStdString());
        press(step.node, step.action);
        expect(step.after);
    }

    // What the screen reader was told is what is saved.
    press(QStringLiteral("text:文件夹名称"), QStringLiteral("SetFocus"));
    expect({{QStringLiteral("text|文件夹名称"), QStringLiteral("focused"), {}}});
    press(QStringLiteral("push button:保存"));
    // Read afresh while waiting: the save comes after the press.
    QList<QuilloModel> folders;
    // The assignment inside the condition keeps the last list read, so once the ASSERT passes
    // folders is not empty and first() is valid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(folders = SharedStore().loadFolders()).isEmpty(); }, waitLimit));
    const QuilloModel saved = folders.first();
    // The name field was only given the focus and nothing was typed, so this is the name a new
    // folder starts with.
    EXPECT_EQ(saved.name, QStringLiteral("新文件夹"));
    EXPECT_TRUE(saved.showNames);
    // The slider's 26 is saved as a ratio, 26 / 100 = 0.26, while the spacing is saved as the 9
    // the slider showed.
    EXPECT_DOUBLE_EQ(saved.iconCornerRatio, 0.26);
    EXPECT_DOUBLE_EQ(saved.spacing, 9);
}

// Goes from the folder editor to its first slot and on to the application picker, checking names
// and states on the way. Nothing is saved here.
TEST_F(AppAccessibilityEndToEndTest, TheSlotEditorAndThePickerNameTheirFieldsTabsAndHeadings)
{
    press(QStringLiteral("push button:新建文件夹"));
    press(QStringLiteral("push button:编辑位置 1，未设置"));
    expect({{QStringLiteral("dialog|位置 1"), {}, {}},
            {QStringLiteral("heading|点击后打开"), {}, {}},
            {QStringLiteral("push button|选择应用"), {}, {}},
            {QStringLiteral("combo box|打开方式"), {}, {}},
            {QStringLiteral("text|名称"), {}, {}}});
    press(QStringLiteral("push button:选择应用"));
    expectNoUnnamedPage();
    expect({{QStringLiteral("dialog|选择应用"), {}, {}},
            {QStringLiteral("text|搜索应用"), {}, {}},
            {QStringLiteral("page tab|本机"), QStringLiteral("checked"), {}}});
    press(QStringLiteral("page tab:常用"), QStringLiteral("Toggle"));
    // Both rows must hold in the same tree: choosing one tab has to switch the other off.
    expect({{QStringLiteral("page tab|常用"), QStringLiteral("checked"), {}},
            {QStringLiteral("page tab|本机"), QStringLiteral("!checked"), {}}});
    expectNoUnnamedPage();
}
