/*
 * Builds widget content from hand-made folders, lays it out at a family's size, and checks the
 * layout's items and buttons, its accessibility elements and the pixels it renders. The helpers
 * form a chain: slot() and application() make slots, folderWidget() and shortcutWidget() wrap a
 * folder in an entry for one of the two widgets, and laidOut() turns the content into a
 * ContentLayout, which texts() and marks() search. Intents carry slot indexes counted from 0,
 * while spoken labels count positions from 1.
 */
#include "ContentLayout.h"
#include "QuilloWidgetBundle.h"
#include "TestEnvironment.h"
#include "WidgetKit.h"
#include "WidgetViews.h"

#include <QUuid>

using Content::WidgetFamily;

namespace {

// Puts a symbol on a blank slot, so that even one without a target has something to show. With the
// default arguments the result is exactly that: a name and a symbol, but nothing to open.
SlotConfig slot(const QString& name, SlotLaunchKind kind = SlotLaunchKind::none, const QString& value = {},
                SlotLaunchSource source = SlotLaunchSource::app)
{
    SlotConfig result = SlotConfig::blank();
    result.displayName = name;
    result.symbolName = QStringLiteral("star.fill");
    result.launchKind = kind;
    result.launchValue = value;
    result.launchSource = source;
    return result;
}

SlotConfig application(const QString& name)
{
    return slot(name, SlotLaunchKind::application, QStringLiteral("org.gnome.Calculator"));
}

// A folder of nine slots that all open something, grid3x3 on every size.
QuilloModel folderOfApplications(int count = 36)
{
    // The first count slots, from index 0, get a target and the rest stay blank. The default of 36
    // fills the large family's grid, for which the first test expects 36 buttons.
    QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
    folder.showNames = true;
    for (int i = 0; i < count; ++i)
        folder.slots[i] = application(QStringLiteral("应用%1").arg(i));
    return folder;
}

// The family goes in twice, as the size of the layout and in the environment, and the two must
// agree. The display scale keeps its default; the test that needs another scale builds its layout
// itself.
ContentLayout laidOut(const Content::Node& content, WidgetFamily family)
{
    Content::Environment environment;
    environment.widgetFamily = family;
    return ContentLayout(content, WidgetKit::displaySize(family), environment);
}

ContentLayout folderWidget(const QuilloModel& folder, WidgetFamily family)
{
    return laidOut(QuilloWidget::content(FolderEntry{QDateTime::currentDateTimeUtc(), {}, folder}), family);
}

// Unlike folderWidget(), this also takes the shortcuts chosen for each position; a default
// configuration chooses none. The large family is the default because position 12 lies beyond the
// nine cells of the small one.
ContentLayout shortcutWidget(const QuilloModel& folder, const GridShortcutIntent& configuration,
                             WidgetFamily family = WidgetFamily::systemLarge, bool preview = false)
{
    return laidOut(
        QuilloWidget27::content(ShortcutEntry{QDateTime::currentDateTimeUtc(), configuration, folder, preview}),
        family);
}

// Keeps the order of the layout's items. For a symbol, the item's text is the symbol's name, which
// is how marks() recognises the warning icon.
QList<QString> texts(const ContentLayout& layout, ContentLayout::Item::Kind kind)
{
    QList<QString> found;
    for (const ContentLayout::Item& item : layout.items())
        if (item.kind == kind)
            found.append(item.text);
    return found;
}

int marks(const ContentLayout& layout)
{
    return int(texts(layout, ContentLayout::Item::Kind::symbol).count(QStringLiteral("exclamationmark.circle.fill")));
}

// %1 takes the position, which is the slot index plus one: slot 2 is spoken as position 3.
const QString unconfiguredLabel = QStringLiteral("位置 %1，尚未设置打开目标，请在 App 中设置");

} // namespace

class WidgetViewTest : public WithTestEnvironment {};

// Runs one folder through four families. Extra large is expected to behave as small does: nine
// buttons, and the word small in each intent.
TEST_F(WidgetViewTest, FolderWidgetButtonsCarryTheFamilysSize)
{
    QuilloModel folder = folderOfApplications();
    // Changes the medium size alone, to 4 by 2, hence 8 buttons there while small keeps its 9.
    folder.setLayout(FolderLayout::grid4x2, FolderWidgetSize::medium);
    struct Case {
        WidgetFamily family;
        const char* size;
        int buttons;
    };
    const Case cases[] = {
        {WidgetFamily::systemSmall, "small", 9},
        {WidgetFamily::systemMedium, "medium", 8},
        {WidgetFamily::systemLarge, "large", 36},
        {WidgetFamily::systemExtraLarge, "small", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const ContentLayout layout = folderWidget(folder, c.family);
        // Asserted, not just expected, because the loop below indexes the buttons up to this
        // count.
        ASSERT_EQ(layout.buttons().size(), c.buttons);
        for (int i = 0; i < c.buttons; ++i) {
            const IntentValue& intent = layout.buttons()[i].intent;
            EXPECT_EQ(intent.type, QStringLiteral("OpenSlotIntent"));
            EXPECT_EQ(intent.parameters.value(QStringLiteral("slotIndex")).toInt(), i);
            EXPECT_EQ(intent.parameters.value(QStringLiteral("widgetSize")).toString(), QLatin1String(c.size));
            // The identifier is compared as text. QUuid writes lower case with braces by default,
            // so both must be changed to match the intent's form.
            EXPECT_EQ(intent.parameters.value(QStringLiteral("folderID")).toString(),
                      folder.id.toString(QUuid::WithoutBraces).toUpper());
        }
        // A tap in the middle of the first cell opens slot 0.
        const auto tapped = layout.hitTest(layout.buttons().first().rect.center());
        // Ends the test on a miss, since the next line reads through the optional.
        ASSERT_TRUE(tapped.has_value());
        EXPECT_EQ(tapped->parameters.value(QStringLiteral("slotIndex")).toInt(), 0);
    }
}

// Puts three kinds of slot side by side: one with no target, one with a good target and one whose
// URL is not a link. Only the good one may become a button; the other two get a mark and a spoken
// label instead.
TEST_F(WidgetViewTest, SlotsWithoutTargetAreMarkedAndNeverButtons)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("空"));
    folder.slots[0] = slot(QStringLiteral("未设置")); // a symbol, no target
    folder.slots[1] = application(QStringLiteral("计算器"));
    folder.slots[2] = slot(QStringLiteral("坏链接"), SlotLaunchKind::url, QStringLiteral("not a link"));
    // slots 3… stay blank: nothing drawn for them at all

    const ContentLayout layout = folderWidget(folder, WidgetFamily::systemSmall);
    EXPECT_EQ(layout.buttons().size(), 1);
    EXPECT_EQ(marks(layout), 2);
    QList<QString> labels;
    for (const ContentLayout::AccessibilityElement& element : layout.accessibilityElements())
        if (!element.isButton)
            labels.append(element.label);
    // Slots 0 and 2 give positions 1 and 3. Because whole lists are compared, this also shows that
    // the blank slots add no label of their own.
    EXPECT_EQ(labels, (QList<QString>{unconfiguredLabel.arg(1), unconfiguredLabel.arg(3)}));

    // The mark sits at the bottom-trailing corner of its cell, in orange.
    const auto mark = std::find_if(layout.items().begin(), layout.items().end(), [](const ContentLayout::Item& item) {
        return item.text == QStringLiteral("exclamationmark.circle.fill");
    });
    ASSERT_NE(mark, layout.items().end());
    EXPECT_EQ(mark->color, QColor(255, 149, 0));
    // Slot 0 has no target and so no button, which makes slot 1's button the first. Its left edge
    // shows where the cell of slot 0 must end, with one point of slack in the check below.
    const QRectF button = layout.buttons().first().rect; // slot 1, right of slot 0
    EXPECT_LT(mark->rect.right(), button.left() + 1);
    // Slots 0 and 1 share the top row, so a mark level with the top of its cell would fail here.
    EXPECT_GT(mark->rect.top(), button.top());
}

// Hiding names takes away the visible text but must not change what a screen reader says. Both
// values of showNames are tried in both widgets, four layouts in all, and the nameless slot 1 must
// still get a fallback label.
TEST_F(WidgetViewTest, SlotButtonsAreNamedAfterTheirSlotWithOrWithoutNamesShown)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("名字"));
    folder.slots[0] = application(QStringLiteral("计算器"));
    folder.slots[1] = application(QString());
    GridShortcutIntent configuration;
    for (const bool showNames : {true, false}) {
        folder.showNames = showNames;
        const ContentLayout layouts[] = {folderWidget(folder, WidgetFamily::systemSmall),
                                         shortcutWidget(folder, configuration, WidgetFamily::systemSmall)};
        for (const ContentLayout& layout : layouts) {
            SCOPED_TRACE(showNames);
            QList<QString> buttons;
            for (const ContentLayout::AccessibilityElement& element : layout.accessibilityElements())
                if (element.isButton)
                    buttons.append(element.label);
            EXPECT_EQ(buttons, (QList<QString>{QStringLiteral("计算器"), QStringLiteral("未命名")}));
        }
    }
}

// With no slot set, the nine cells of the small grid all lead to the editor, in both widgets. A
// single set slot ends this for the whole grid, as the last part checks.
TEST_F(WidgetViewTest, AGridOfOnlyEmptySlotsShowsTheirOutlinesAsLinksToTheEditor)
{
    QuilloModel empty = QuilloModel::blank(QStringLiteral("空"));
    empty.showNames = true;
    QuilloModel oneSet = empty;
    oneSet.slots[4] = application(QStringLiteral("计算器"));
    GridShortcutIntent noShortcuts;

    for (const ContentLayout& layout : {folderWidget(empty, WidgetFamily::systemSmall),
                                        shortcutWidget(empty, noShortcuts, WidgetFamily::systemSmall)}) {
        ASSERT_EQ(layout.buttons().size(), 9);
        for (int i = 0; i < 9; ++i) {
            const IntentValue& intent = layout.buttons()[i].intent;
            // The link holds the folder's identifier in upper case without braces, then the slot
            // index from 0.
            EXPECT_EQ(WidgetKit::openURL(intent), QStringLiteral("quillo://configure/%1/%2")
                                                      .arg(empty.id.toString(QUuid::WithoutBraces).toUpper())
                                                      .arg(i));
        }
        // Something is drawn where the person can see it.
        const QImage picture = layout.render();
        // Counts the pixels that are not fully transparent. The bound of 9 * 40 = 360 asks for
        // more than 40 per cell on average, so a few stray dots do not pass as outlines.
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 9 * 40);
        EXPECT_TRUE(texts(layout, ContentLayout::Item::Kind::text).isEmpty());
    }
    // Beside a slot that is set, empty slots stay clear.
    const ContentLayout layout = folderWidget(oneSet, WidgetFamily::systemSmall);
    // This folder differs from the empty one only in slot 4, yet the other eight cells must lose
    // their links.
    ASSERT_EQ(layout.buttons().size(), 1);
    EXPECT_EQ(layout.buttons().first().intent.type, QStringLiteral("OpenSlotIntent"));
}

// Reads the rendered picture, because an item in the layout does not prove that its colour reaches
// the pixels.
TEST_F(WidgetViewTest, TheOrangeMarkIsDrawnAndNothingBehindTheGrid)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("标记"));
    folder.showNames = false;
    folder.slots[0] = slot(QStringLiteral("未设置"));
    Content::Environment atScale2;
    atScale2.widgetFamily = WidgetFamily::systemSmall;
    // Item rectangles are in points and the picture is in pixels, so the probe below doubles its
    // coordinates. For a mark 10 points wide centred at x = 40, it reads pixel (40 - 4) * 2 = 72.
    atScale2.displayScale = 2;
    const ContentLayout layout(QuilloWidget::content(FolderEntry{QDateTime::currentDateTimeUtc(), {}, folder}),
                               WidgetKit::displaySize(WidgetFamily::systemSmall), atScale2);
    const QImage picture = layout.render();

    const auto mark = std::find_if(layout.items().begin(), layout.items().end(), [](const ContentLayout::Item& item) {
        return item.text == QStringLiteral("exclamationmark.circle.fill");
    });
    ASSERT_NE(mark, layout.items().end());
    // The glyph's ring, left of its centre; the widget's corner stays clear.
    const QPointF probe = (mark->rect.center() - QPointF(mark->rect.width() * 0.4, 0)) * 2;
    const QColor drawn = picture.pixelColor(probe.toPoint());
    // The bounds surround the mark's orange of 255, 149, 0 and leave room for blended edges: green
    // may lie from 124 to 174.
    EXPECT_GT(drawn.alpha(), 200);
    EXPECT_GT(drawn.red(), 230);
    EXPECT_NEAR(drawn.green(), 149, 25);
    EXPECT_LT(drawn.blue(), 40);
    // Looks two pixels in from opposite corners, as width - 3 mirrors index 2. Zero alpha there
    // means that the content paints no background.
    EXPECT_EQ(picture.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() - 3).alpha(), 0);
}

// Lays out the same folder before and after the switch, so only showNames can account for the
// missing text.
TEST_F(WidgetViewTest, NamesFollowTheFolder)
{
    QuilloModel folder = folderOfApplications();
    EXPECT_TRUE(texts(folderWidget(folder, WidgetFamily::systemSmall), ContentLayout::Item::Kind::text)
                    .contains(QStringLiteral("应用0")));
    folder.showNames = false;
    EXPECT_TRUE(texts(folderWidget(folder, WidgetFamily::systemSmall), ContentLayout::Item::Kind::text).isEmpty());
}

// A slot whose source is system takes its action from the configuration at its own position.
// Position 0 opens as an application, 3 and 4 have a shortcut chosen, and 5 and 12 have none,
// which gives three buttons in slot order and two marks.
TEST_F(WidgetViewTest, ShortcutCellsRunTheShortcutChosenForTheirPosition)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("快捷"));
    folder.showNames = true;
    SlotConfig bound = slot(QString(), SlotLaunchKind::shortcut, QStringLiteral("x"), SlotLaunchSource::system);
    bound.symbolName = SlotConfig::placeholderSymbol;
    // The launch kind is none, yet this slot must still become a button: the system source and a
    // chosen shortcut are enough.
    SlotConfig named = slot(QStringLiteral("我的计算器"), SlotLaunchKind::none, {}, SlotLaunchSource::system);
    folder.slots[3] = bound;
    folder.slots[4] = named;
    folder.slots[5] = bound;
    folder.slots[12] = bound;
    folder.slots[0] = application(QStringLiteral("应用"));

    GridShortcutIntent configuration;
    const WidgetKit::SystemShortcut calculator{QStringLiteral("org.gnome.Calculator"), QStringLiteral("计算器")};
    configuration.shortcuts[3] = calculator; // slot4
    configuration.shortcuts[4] = calculator; // slot5
    // slot6 (position 5) not chosen; position 12 has no parameter at all

    const ContentLayout layout = shortcutWidget(folder, configuration);
    QList<QString> intents;
    for (const ContentLayout::ButtonArea& button : layout.buttons())
        intents.append(button.intent.type);
    EXPECT_EQ(intents,
              (QList<QString>{QStringLiteral("OpenSlotInBackgroundIntent"), QStringLiteral("RunSystemShortcutIntent"),
                              QStringLiteral("RunSystemShortcutIntent")}));
    // Button 1 belongs to position 3. Its intent must yield the configured shortcut, not the
    // launch value x stored in the slot.
    EXPECT_EQ(WidgetKit::runSystemShortcut(layout.buttons()[1].intent), std::optional(calculator));
    EXPECT_EQ(marks(layout), 2); // positions 5 and 12

    // The nameless placeholder slot shows the shortcut's title and "app.fill";
    // the named one keeps its name.
    const QList<QString> names = texts(layout, ContentLayout::Item::Kind::text);
    EXPECT_TRUE(names.contains(QStringLiteral("计算器")));
    EXPECT_TRUE(names.contains(QStringLiteral("我的计算器")));
    EXPECT_TRUE(texts(layout, ContentLayout::Item::Kind::symbol).contains(QStringLiteral("app.fill")));
    EXPECT_EQ(layout.buttons().first().intent.parameters.value(QStringLiteral("widgetSize")).toString(),
              QStringLiteral("large"));
}

// Uses slots with targets as well as one without, so that both buttons and marks have a reason to
// appear if the preview flag were ignored.
TEST_F(WidgetViewTest, ThePreviewHasNoButtonsAndNoMarks)
{
    QuilloModel folder = folderOfApplications(4);
    folder.slots[5] = slot(QStringLiteral("未设置"));
    const ContentLayout layout = shortcutWidget(folder, {}, WidgetFamily::systemSmall, true);
    EXPECT_TRUE(layout.buttons().isEmpty());
    EXPECT_EQ(marks(layout), 0);
    // Without this check, a preview that draws nothing at all would pass the two above.
    EXPECT_FALSE(layout.items().isEmpty());
}

TEST_F(WidgetViewTest, WithoutAFolderTheEmptyViewTellsWhatToDo)
{
    // The underscore matters: a variable called texts would hide the helper of that name inside
    // its own initialiser.
    const auto texts_ = [](const Content::Node& content, ContentLayout::Item::Kind kind) {
        return texts(laidOut(content, WidgetFamily::systemSmall), kind);
    };
    const Content::Node folderless =
        QuilloWidget::content(FolderEntry{QDateTime::currentDateTimeUtc(), {}, std::nullopt});
    EXPECT_EQ(
        texts_(folderless, ContentLayout::Item::Kind::text),
        (QList<QString>{QStringLiteral("选择文件夹"), QStringLiteral("右键点组件 → 编辑小组件\n选择已保存的文件夹")}));
    EXPECT_EQ(texts_(folderless, ContentLayout::Item::Kind::symbol),
              QList<QString>{QStringLiteral("folder.badge.gearshape")});

    // Has to come after the checks above, which expect the advice given while the container is
    // available. The content below must be built after it to get the other advice.
    environment.writeGroups({}); // the shared container is not available
    const Content::Node alone =
        QuilloWidget27::content(ShortcutEntry{QDateTime::currentDateTimeUtc(), {}, std::nullopt, false});
    EXPECT_EQ(texts_(alone, ContentLayout::Item::Kind::text),
              (QList<QString>{QStringLiteral("选择文件夹"), QStringLiteral("打开 Quillo\n查看共享空间提示")}));
}
