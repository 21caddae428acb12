/*
 * Runs the widget host in a process of its own on a virtual X server and checks what its windows
 * offer on an accessibility bus. The fixture prepares one process environment for bus, X server,
 * host and xdotool, and showWidget() writes the folders and the placement before it starts the
 * host. The tests then read the bus as text, one node per line, where indentation is depth and the
 * fields are role, name, extents and states separated by bars. They act through the bus or by real
 * clicks, and follow the effect in the tree, the log of opened links or the placement store.
 */
#include "AccessibilityBus.h"
#include "CanonicalUuid.h"
#include "PlacementStore.h"
#include "ProcessSession.h"
#include "SlotTaps.h"
#include "TestEnvironment.h"
#include "TestFoldersFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int waitLimit = 30000; // milliseconds; only reached when something is broken
const QPoint widgetPosition(100, 100);
// Both the program's file name beside the test binary and the name it is looked up by on the bus.
const QString host = QStringLiteral("quillo-widget-host");

// The host's widgets as a screen reader meets them, on a bus of the test's own.
class WidgetHostAccessibilityEndToEndTest : public WithTestEnvironment {
protected:
    // A fatal failure in here makes gtest skip the test body but still run TearDown(), so the
    // sessions may be null there.
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "xdotool", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                GTEST_FAIL() << program << " is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(m_bus.isRunning());
        const QString bin = environment.root() + QStringLiteral("/bin");
        m_environment = QProcessEnvironment::systemEnvironment();
        logOpenedLinks(m_environment, bin, opened());
        m_environment.insert(QStringLiteral("QUILLO_HOST_TRACE"), QStringLiteral("1"));
        // A platform inherited from the test run, such as offscreen, would keep the host's windows
        // off the X server.
        m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_environment.remove(QStringLiteral("QUILLO_BUNDLE_DIR"));
        m_bus.join(m_environment);
        m_x = startXServer(m_environment, QStringLiteral("800x600x24"));
        ASSERT_TRUE(m_x);
    }
    void TearDown() override
    {
        // The host ends before the X server: a Qt program that loses its display quits by itself.
        m_host.reset();
        endAppsOf(qgetenv("XDG_RUNTIME_DIR"));
        m_x.reset();
    }

    [[nodiscard]] QString opened() const { return environment.root() + QStringLiteral("/opened.log"); }

    // Places one small widget configured with `configuration`, `folder` and
    // `others` in the folders file, and waits until it shows `folder`.
    void showWidget(const QuilloModel& folder, const QList<QuilloModel>& others = {},
                    const WidgetKit::Configuration& configuration = {})
    {
        // Folders and placement are both on disk before the host starts, so its first repaint can
        // already show them.
        ASSERT_TRUE(writeFoldersFile(QList<QuilloModel>{folder} + others));
        PlacedWidget widget =
            PlacedWidget::make(QStringLiteral("QuilloWidget27"), WidgetKit::WidgetFamily::systemSmall, widgetPosition);
        widget.configuration = configuration;
        ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save({widget}));
        m_host = std::make_unique<ProcessSession>(QCoreApplication::applicationDirPath() + QLatin1Char('/') + host,
                                                  QStringList{}, m_environment);
        ASSERT_TRUE(m_host->next(QRegularExpression(QStringLiteral("^repainted ")), waitLimit).hasMatch())
            << m_host->transcript().toStdString();
    }

    // Clicks at a point of the screen, not of the widget; X counts button 1 as left and 3 as
    // right. ASSERT_TRUE needs the void return type and ends just this helper, not the test that
    // calls it.
    void click(QPoint at, int button)
    {
        QProcess xdotool;
        xdotool.setProcessEnvironment(m_environment);
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QString::number(button)});
        ASSERT_TRUE(xdotool.waitForFinished(waitLimit));
        EXPECT_EQ(xdotool.exitCode(), 0);
    }

    // Members are destroyed in reverse order, so the bus outlives the processes that use it.
    AccessibilityBus m_bus;
    QProcessEnvironment m_environment;
    std::unique_ptr<ProcessSession> m_x;
    std::unique_ptr<ProcessSession> m_host;
};

QuilloModel folderOfEveryKindOfSlot()
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("读屏"));
    folder.slots[0] = targetSlot(QStringLiteral("链接"), SlotLaunchKind::url, QStringLiteral("https://example.com/a"));
    folder.slots[1] = targetSlot(QStringLiteral("待定"), SlotLaunchKind::none, {}); // named, no target
    // The gap at index 2 makes slot and button numbers differ: this is the fourth slot but the
    // second button, which is button 1 for slotCentre().
    folder.slots[3] = targetSlot(QStringLiteral("文档"), SlotLaunchKind::url, QStringLiteral("https://example.com/b"));
    return folder; // slot 2 and the rest are empty
}

// Each drop-down of `tree` as "name = value", the value being its selected
// choice, as a screen reader reads it.
QStringList dropDowns(const QStringList& tree)
{
    QStringList found;
    // Indentation of the drop-down being read, or -1 outside one.
    qsizetype depth = -1;
    for (const QString& line : tree) {
        const qsizetype indent = line.size() - line.trimmed().size();
        const QStringList fields = line.trimmed().split(QLatin1Char('|'));
        if (fields.value(0) == QLatin1String("combo box")) {
            found.append(fields.value(1) + QStringLiteral(" = "));
            depth = indent;
        } else if (depth >= 0 && indent == depth + 1 &&
                   fields.value(3).split(QLatin1Char(',')).contains(QLatin1String("selected"))) {
            // Reached just for direct children: with the drop-down at indent 2, a selected line at
            // indent 3 completes "name = " and one at indent 4 is passed over. Without the check
            // for depth >= 0, a selected line at indent 0 would match depth -1 and call last() on
            // a list that may be empty.
            found.last() += fields.value(1);
        } else if (indent <= depth) {
            // A line no deeper than the drop-down ends it; otherwise a selected child of its next
            // sibling would be added to its value.
            depth = -1;
        }
    }
    return found;
}

WidgetKit::EntityValue folderValue(const QuilloModel& folder)
{
    return {CanonicalUuid::toString(folder.id), folder.name};
}

// The folder a placed widget's configuration names.
QString chosenFolder(const PlacedWidget& widget)
{
    const WidgetKit::ParameterValue value = widget.configuration.value(QStringLiteral("folder"));
    const auto* entity = std::get_if<WidgetKit::EntityValue>(&value);
    // A parameter that holds no entity gives an empty string, which matches no folder's
    // identifier.
    return entity ? entity->identifier : QString();
}

// The node of `tree` for `node` ("role|name"), with its extents.
QRect extentsOf(const QStringList& tree, const QString& node)
{
    for (const QString& line : tree) {
        const QString trimmed = line.trimmed();
        if (trimmed.section(QLatin1Char('|'), 0, 1) != node)
            continue;
        // The third field is x, y, width and height: "110,120,60,60" becomes a 60 by 60 rectangle
        // at (110, 120). A node without four numbers is passed over for a later one of the same
        // role and name.
        const QStringList numbers = trimmed.section(QLatin1Char('|'), 2, 2).split(QLatin1Char(','));
        if (numbers.size() == 4)
            return {numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt()};
    }
    // A null rectangle contains no point, so a node that was not found fails the position checks.
    return {};
}

} // namespace

TEST_F(WidgetHostAccessibilityEndToEndTest, TheWidgetWindowListsItsSlotsWhereTheyAreDrawn)
{
    const QuilloModel folder = folderOfEveryKindOfSlot();
    showWidget(folder);
    const QStringList tree = m_bus.tree(host, QStringLiteral("push button:链接"));
    ASSERT_FALSE(tree.isEmpty()) << m_host->transcript().toStdString();
    const QStringList nodes = accessibleNodes(tree, 2);
    // The slots in order; the empty ones are left out, the one without a
    // target says so and is no button.
    const QStringList slotNodes{QStringLiteral("push button|链接"),
                                QStringLiteral("label|位置 2，尚未设置打开目标，请在 App 中设置"),
                                QStringLiteral("push button|文档")};
    // Keeps the order of the tree but drops other roles, so that the comparison covers the slots
    // alone.
    QStringList shown;
    for (const QString& node : nodes)
        if (node.startsWith(QLatin1String("push button|")) || node.startsWith(QLatin1String("label|")))
            shown.append(node);
    EXPECT_EQ(shown, slotNodes) << tree.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(nodes.contains(QStringLiteral("frame|文件夹"))) << tree.join(QLatin1Char('\n')).toStdString();

    // Each button where its slot is drawn; the label right of the first.
    struct Row {
        QString node;
        int button;
    };
    for (const Row& row : {Row{QStringLiteral("push button|链接"), 0}, Row{QStringLiteral("push button|文档"), 1}}) {
        const QPoint centre = slotCentre(folder, WidgetKit::WidgetFamily::systemSmall, row.button);
        // slotCentre() counts from the widget's corner and the bus from the screen's, hence the
        // sum.
        EXPECT_TRUE(extentsOf(tree, row.node).contains(widgetPosition + centre)) << row.node.toStdString();
    }
    const QRect first = extentsOf(tree, QStringLiteral("push button|链接"));
    const QRect label = extentsOf(tree, QStringLiteral("label|位置 2，尚未设置打开目标，请在 App 中设置"));
    EXPECT_EQ(label.top(), first.top());
    // QRect::right() is the last column inside the rectangle, so a greater left edge means no
    // overlap.
    EXPECT_GT(label.left(), first.right());
}

TEST_F(WidgetHostAccessibilityEndToEndTest, PressingASlotButtonOpensItsTargetAsATapDoes)
{
    showWidget(folderOfEveryKindOfSlot());
    // The second button has a target of its own, so the log also tells whether the right slot was
    // pressed.
    ASSERT_TRUE(m_bus.act(host, QStringLiteral("push button:文档"), QStringLiteral("Press")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened()); }, waitLimit));
    EXPECT_EQ(readFileBytes(opened()), QByteArray("https://example.com/b\n"));
}

TEST_F(WidgetHostAccessibilityEndToEndTest, TheWidgetsMenuIsOnTheBusWhileItIsOpen)
{
    showWidget(folderOfEveryKindOfSlot());
    // The folder built here serves for the layout alone; the host shows the one written above.
    click(widgetPosition + slotCentre(folderOfEveryKindOfSlot(), WidgetKit::WidgetFamily::systemSmall, 0), 3);
    const QStringList tree = m_bus.tree(host, QStringLiteral("menu item:编辑小组件"));
    ASSERT_FALSE(tree.isEmpty()) << m_host->transcript().toStdString();
    const QStringList nodes = accessibleNodes(tree, 2);
    for (const QString& item : {QStringLiteral("menu item|编辑小组件"), QStringLiteral("menu item|移除小组件"),
                                QStringLiteral("menu item|添加小组件…")})
        EXPECT_TRUE(nodes.contains(item)) << item.toStdString() << "\n" << tree.join(QLatin1Char('\n')).toStdString();
}

// The editing sheet's drop-downs are named by their labels and read out with
// their choices; choosing through the bus is what the sheet saves.
TEST_F(WidgetHostAccessibilityEndToEndTest, TheEditingSheetNamesItsDropDownsByTheirLabels)
{
    const QuilloModel shown = folderOfEveryKindOfSlot();
    const QuilloModel other = QuilloModel::blank(QStringLiteral("备用"));
    showWidget(shown, {other}, {{QStringLiteral("folder"), folderValue(shown)}});
    click(widgetPosition + slotCentre(shown, WidgetKit::WidgetFamily::systemSmall, 0), 3);
    ASSERT_TRUE(m_bus.act(host, QStringLiteral("menu item:编辑小组件"), QStringLiteral("Press")))
        << m_host->transcript().toStdString();
    const QStringList tree = m_bus.tree(host, QStringLiteral("combo box:位置 12"));
    ASSERT_FALSE(tree.isEmpty()) << m_host->transcript().toStdString();
    // Thirteen lines in tree order: the folder, then positions 1 to 12, each still without a
    // choice of its own.
    QStringList expected{QStringLiteral("文件夹 = 读屏")};
    for (int position = 1; position <= 12; ++position)
        expected.append(QStringLiteral("位置 %1 = 无").arg(position));
    EXPECT_EQ(dropDowns(tree), expected) << tree.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(m_bus.act(host, QStringLiteral("combo box:文件夹>list item:备用"), QStringLiteral("Press")));
    // Read before saving, so this is the sheet's own state; value(0) gives an empty string, not a
    // crash, if no drop-down is found.
    EXPECT_EQ(dropDowns(m_bus.tree(host)).value(0), QStringLiteral("文件夹 = 备用"));
    ASSERT_TRUE(m_bus.act(host, QStringLiteral("push button:保存"), QStringLiteral("Press")));
    const PlacementStore placements(PlacementStore::defaultPath());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<PlacedWidget> widgets = placements.load().widgets;
            // The host writes the file in its own time, so each look loads it afresh. The size is
            // checked first because first() needs a non-empty list, and it also shows that the
            // edit added no second widget.
            return widgets.size() == 1 && chosenFolder(widgets.first()) == CanonicalUuid::toString(other.id);
        },
        waitLimit))
        << readFileBytes(placements.path()).toStdString();
}
