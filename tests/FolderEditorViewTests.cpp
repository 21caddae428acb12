/*
 * Drives the folder editor's window with synthetic mouse, key, drag and accessibility events, then
 * checks the visible QML against the model behind it and the folder store. Each test builds an
 * Editor on the fixture's store, calls show() and only then looks items up by object name, because
 * the lookups need a loaded root object. Input goes in through the window or straight into the
 * model, and results are read back from the items, the model's draft or the store. QML warnings
 * are gathered from before the window exists, and several tests end by requiring that there were
 * none. Popups open and close over time, so tests wait for them before going on.
 */
#include "AppStoreApplicationSearch.h"
#include "FolderEditorWindow.h"
#include "FolderStore.h"
#include "PaintedContentItem.h"
#include "QmlWarningRecorder.h"
#include "QuickItems.h"
#include "SharedStore.h"
#include "SlotDrop.h"
#include "SlotEditorModel.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QAccessible>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// Google Test names a size by its raw value, not by its bytes.
// (Found by argument lookup, so beside the type, in the global namespace.)
void PrintTo(FolderWidgetSize size, std::ostream* out)
{
    *out << size.rawValue().toStdString();
}

namespace {

// A folder as a person has filled it: names, symbols, a few empty slots.
QuilloModel sampleFolder()
{
    // The two arrays run in parallel and must keep the same length: the loop takes its bound from
    // names and uses the same index for symbols. The entries fill slots 0 to 10, and tests rely on
    // the positions, such as 抖音 in slot 3 and 设置 in slot 7.
    const char* names[] = {"微信", "支付宝", "淘宝", "抖音", "QQ", "地图", "相册", "设置", "浏览器", "音乐", "邮件"};
    const char* symbols[] = {"message.fill",          "creditcard.fill", "bag.fill",     "music.note",
                             "ellipsis.message.fill", "map.fill",        "photo.fill",   "gearshape.fill",
                             "safari.fill",           "music.note",      "envelope.fill"};
    // The name is part of what the tests expect: typing turns it into "常用x", and the delete dialog
    // quotes it.
    QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
    folder.showNames = true;
    // The small layout stays as blank() gives it. The tests that move slots count on it showing
    // three columns and nine cells, 0 to 8.
    folder.mediumLayout = FolderLayout::grid4x2;
    for (int i = 0; i < int(std::size(names)); ++i) {
        folder.slots[i].displayName = QString::fromUtf8(names[i]);
        folder.slots[i].symbolName = QString::fromUtf8(symbols[i]);
    }
    return folder;
}

// The editor's window on a folder, on a test's desktop, recording
// dismissals and QML warnings.
struct Editor {
    // The store is taken by reference and must outlive the editor; in the tests it belongs to the
    // fixture.
    Editor(FolderStore& store, const QuilloModel& folder, bool isNew = false, std::optional<int> initialSlot = {})
        : model(desktop.services(store, appStore), folder, isNew, initialSlot), window(model, desktop.photos)
    {
        // Counted rather than flagged, so that a test can tell a single dismissal from a repeated
        // one.
        QObject::connect(&model, &FolderEditorModel::dismissRequested, [this] { ++dismissals; });
    }

    // True only when the window is exposed and its QML has produced a root object. Call it under
    // ASSERT_TRUE: object() dereferences the root without a check of its own.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window) && window.rootObject() != nullptr;
    }

    // Items inside popups have no QObject parent under the root; they are
    // found through the visual tree.
    [[nodiscard]] QQuickItem* item(const QString& name) const { return findItem(window.contentItem(), name); }
    // Dialogs, sheets and menus are not visual items themselves, so they are found through the
    // QObject tree below the root. An unknown name gives null.
    [[nodiscard]] QObject* object(const char* name) const
    {
        return window.rootObject()->findChild<QObject*>(QLatin1String(name));
    }
    // An item that was never created and one that is hidden both count as not shown.
    [[nodiscard]] bool shows(const QString& name) const
    {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // A popup's "opened" turns true only after its enter transition has ended, so a click sent
    // afterwards meets a popup that no longer moves. A name that is not found fails at once
    // instead of running into the timeout.
    [[nodiscard]] bool waitForOpened(const char* popup) const
    {
        const QObject* found = object(popup);
        return found && QTest::qWaitFor([&] { return found->property("opened").toBool(); });
    }
    // Waits on "visible", not on "opened": "opened" already drops when the exit transition starts,
    // while the popup is still on screen and may still take input.
    [[nodiscard]] bool waitForClosed(const char* popup) const
    {
        const QObject* found = object(popup);
        return found && QTest::qWaitFor([&] { return !found->property("visible").toBool(); });
    }

    // Scrolled into sight first, as a person would.
    void click(QQuickItem* target)
    {
        // A failed ASSERT leaves only this function, not the test that called it, so the test goes
        // on without the click. The macro also requires the function to return void.
        ASSERT_NE(target, nullptr);
        // Must come before the centre is worked out, because scrolling changes where the item lies
        // in the scene. A function declared in QML takes its untyped arguments as QVariant, hence
        // the wrapping.
        QMetaObject::invokeMethod(window.rootObject(), "reveal", Q_ARG(QVariant, QVariant::fromValue(target)));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    void screenshot(const QString& name)
    {
        // Without the variable nothing is written, so ordinary runs leave no files behind. The
        // directory has to exist already, since saving an image does not create it.
        const QString directory = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
        if (!directory.isEmpty())
            window.grabWindow().save(directory + QStringLiteral("/folder-editor-%1.png").arg(name));
    }

    [[nodiscard]] QString warningText() const { return warnings.join(QLatin1Char('\n')); }

    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. The recorder writes into the list above it and is in place before the window loads
    // its QML. The model uses the desktop and the application search, and the window uses the
    // model, so each comes after what it needs and goes before it.
    QStringList warnings;
    WarningRecorder recorder{warnings};
    TestDesktop desktop;
    AppStoreApplicationSearch appStore;
    FolderEditorModel model;
    FolderEditorWindow window;
    int dismissals = 0;
};

class FolderEditorViewTest : public WithTestEnvironment {
protected:
    // The graphics API has to be chosen before the first window is created, so this runs once
    // ahead of the suite and not in each test. Software rendering lets grabWindow() work without a
    // GPU.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // Declared before the folder store, which is constructed from it.
    SharedStore sharedStore;
    FolderStore store{sharedStore};
};

class FolderEditorSizeTest : public FolderEditorViewTest, public ::testing::WithParamInterface<FolderWidgetSize> {};

// A missing interface gives a marker text instead of a null dereference, so the failed comparison
// itself tells what went wrong.
QString accessibleName(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

} // namespace

// Runs once for each widget size: picks the size through its button, then compares the header,
// layout picker, preview cells, sliders and final picture with the folder it started from.
TEST_P(FolderEditorSizeTest, ShowsTheFolderInTheChosenSize)
{
    const FolderWidgetSize size = GetParam();
    const QuilloModel folder = sampleFolder();
    Editor editor(store, folder);
    // The streamed text is evaluated only when the check fails, so first() is never called on an
    // empty list.
    ASSERT_TRUE(editor.window.errors().isEmpty()) << editor.window.errors().first().toString().toStdString();
    ASSERT_TRUE(editor.show());
    // The size buttons are named after the integer value of the size, so the names depend on the
    // enum's numbers.
    editor.click(editor.item(QStringLiteral("size-%1").arg(int(size.value()))));
    ASSERT_EQ(editor.model.widgetSize(), size);
    // The appearance group starts closed, and the slider checks further down need it open.
    editor.click(editor.item(QStringLiteral("appearanceGroupToggle")));

    EXPECT_EQ(editor.item(QStringLiteral("title"))->property("text").toString(), QStringLiteral("编辑文件夹"));
    EXPECT_TRUE(editor.shows(QStringLiteral("deleteButton")));
    EXPECT_FALSE(editor.shows(QStringLiteral("nameFooter")));
    EXPECT_TRUE(editor.item(QStringLiteral("saveButton"))->isEnabled());
    EXPECT_EQ(editor.object("layoutPicker")->property("displayText").toString(),
              FolderEditor::layoutOptionText(folder.layout(size)));

    // The frame has the size's shape, and a button lies over every cell shown.
    const QQuickItem* frame = editor.item(QStringLiteral("previewFrame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), editor.model.previewSize());
    EXPECT_GT(frame->width(), 100);
    // The number of cells comes from the folder's layout for this size, not from how many slots
    // are filled, so empty slots need a cell and a label too.
    const int shown = folder.layout(size).slotCount();
    for (int i = 0; i < shown; ++i) {
        QQuickItem* cell = editor.item(QStringLiteral("cell-%1").arg(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(accessibleName(cell), FolderEditor::cellLabel(i, folder.slots[i]));
        // The cell's rectangle is converted to the frame's coordinates first, so that the two can
        // be compared wherever the preview sits on the page.
        EXPECT_TRUE(QRectF(QPointF(), frame->size()).contains(cell->mapRectToItem(frame, cell->boundingRect())));
    }
    // Cells are numbered from 0, so the first number past the end must not exist. With nine cells
    // that is cell-9.
    EXPECT_EQ(editor.item(QStringLiteral("cell-%1").arg(shown)), nullptr);

    // The sliders read the folder's values.
    EXPECT_TRUE(editor.shows(QStringLiteral("slider-0")));
    // sampleFolder() does not set this value; 12 is what a blank folder brings along.
    EXPECT_EQ(editor.item(QStringLiteral("sliderValue-2"))->property("text").toString(), QStringLiteral("12 pt"));
    EXPECT_EQ(accessibleName(editor.item(QStringLiteral("slider-1"))), QStringLiteral("图标间距"));

    const QImage picture = editor.window.grabWindow();
    // The grabbed picture is in device pixels, so the logical phone size is multiplied by the
    // ratio: at a ratio of 2 each side doubles.
    EXPECT_EQ(picture.size(), QSize(FolderEditorWindow::phoneWidth, FolderEditorWindow::phoneHeight) *
                                  editor.window.devicePixelRatio());
    // An empty window would have the right size as well; several colours show that something was
    // drawn.
    EXPECT_GT(colourCount(picture), 8);
    EXPECT_TRUE(editor.warnings.isEmpty()) << editor.warningText().toStdString();
    editor.screenshot(size.rawValue());
}

// The raw value becomes part of the test's name, so it must be unique and made of characters
// Google Test allows there.
INSTANTIATE_TEST_SUITE_P(Sizes, FolderEditorSizeTest,
                         ::testing::Values(FolderWidgetSize::small, FolderWidgetSize::medium, FolderWidgetSize::large),
                         [](const auto& size) { return size.param.rawValue().toStdString(); });

TEST_F(FolderEditorViewTest, ANewFolderHasItsTitleAndNoDeleteButton)
{
    Editor editor(store, sampleFolder(), true);
    ASSERT_TRUE(editor.show());
    EXPECT_EQ(editor.item(QStringLiteral("title"))->property("text").toString(), QStringLiteral("新建文件夹"));
    EXPECT_FALSE(editor.shows(QStringLiteral("deleteButton")));
    EXPECT_FALSE(editor.shows(QStringLiteral("demoNote")));
}

TEST_F(FolderEditorViewTest, ABlankNameDisablesSavingAndSaysWhy)
{
    Editor editor(store, sampleFolder(), true);
    ASSERT_TRUE(editor.show());
    // Two spaces rather than an empty string: a name of nothing but white space must count as
    // blank.
    editor.model.setName(QStringLiteral("  "));
    EXPECT_FALSE(editor.item(QStringLiteral("saveButton"))->isEnabled());
    EXPECT_TRUE(editor.shows(QStringLiteral("nameFooter")));
    EXPECT_EQ(editor.item(QStringLiteral("nameFooter"))->property("text").toString(),
              QStringLiteral("请填写文件夹名称。"));
    // The shortcut must obey the same rule as the disabled button, so nothing may reach the store.
    QTest::keyClick(&editor.window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(store.folders().isEmpty());

    editor.model.setName(QStringLiteral("常用"));
    // The same keys now save and close, which also proves that the earlier press was refused and
    // not merely lost.
    QTest::keyClick(&editor.window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(store.folders().size(), 1);
    EXPECT_FALSE(editor.window.isVisible());
}

TEST_F(FolderEditorViewTest, TypingEditsTheName)
{
    Editor editor(store, sampleFolder());
    ASSERT_TRUE(editor.show());
    editor.click(editor.item(QStringLiteral("nameField")));
    // The click lands in the middle of the field, so End puts the cursor behind the existing text
    // before the letter is typed.
    QTest::keyClick(&editor.window, Qt::Key_End);
    QTest::keyClick(&editor.window, Qt::Key_X);
    EXPECT_EQ(editor.model.name(), QStringLiteral("常用x"));
    EXPECT_TRUE(editor.model.hasUnsavedChanges());
}

TEST_F(FolderEditorViewTest, LeavingWithChangesAsksFirst)
{
    Editor editor(store, sampleFolder());
    ASSERT_TRUE(editor.show());
    editor.model.setName(QStringLiteral("工作"));

    // close() returns false when the window ignores the close event. The window stays and the
    // question opens instead.
    EXPECT_FALSE(editor.window.close());
    EXPECT_TRUE(editor.window.isVisible());
    ASSERT_TRUE(editor.waitForOpened("discardDialog"));
    EXPECT_EQ(editor.object("discardDialog")->property("title").toString(), QStringLiteral("放弃未保存的修改？"));
    editor.screenshot(QStringLiteral("discard"));

    // "继续编辑" goes back; Escape asks again.
    auto* dialog = editor.object("discardDialog");
    // Searched from the dialog and not from the window, because the editor's own header has a
    // "cancelButton" too.
    auto* keepEditing = dialog->findChild<QQuickItem*>(QStringLiteral("cancelButton"));
    ASSERT_NE(keepEditing, nullptr);
    EXPECT_EQ(keepEditing->property("text").toString(), QStringLiteral("继续编辑"));
    editor.click(keepEditing);
    ASSERT_TRUE(editor.waitForClosed("discardDialog"));
    EXPECT_FALSE(editor.model.showDiscard());
    QTest::keyClick(&editor.window, Qt::Key_Escape);
    ASSERT_TRUE(editor.waitForOpened("discardDialog"));

    auto* discard = dialog->findChild<QQuickItem*>(QStringLiteral("confirmButton"));
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->property("text").toString(), QStringLiteral("放弃修改"));
    editor.click(discard);
    EXPECT_FALSE(editor.window.isVisible());
    // The refused close and "继续编辑" must not have counted: only the confirmed discard dismisses the
    // editor.
    EXPECT_EQ(editor.dismissals, 1);
    EXPECT_TRUE(store.folders().isEmpty());
    EXPECT_TRUE(editor.warnings.isEmpty()) << editor.warningText().toStdString();
}

TEST_F(FolderEditorViewTest, AnUntouchedEditorClosesAtOnce)
{
    // Clicked, or pressed through its accessible action as a screen reader does.
    for (const bool byAction : {false, true}) {
        SCOPED_TRACE(byAction);
        Editor editor(store, sampleFolder());
        ASSERT_TRUE(editor.show());
        QQuickItem* cancel = editor.item(QStringLiteral("cancelButton"));
        ASSERT_NE(cancel, nullptr);
        if (byAction) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(cancel);
            ASSERT_TRUE(accessible && accessible->actionInterface());
            // The press action reaches the button without any pointer event, so it works only if
            // the button itself offers the action.
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            editor.click(cancel);
        }
        EXPECT_FALSE(editor.window.isVisible());
        EXPECT_FALSE(editor.model.showDiscard());
    }
}

TEST_F(FolderEditorViewTest, TappingACellOpensTheSlotEditorForIt)
{
    const QuilloModel folder = sampleFolder();
    Editor editor(store, folder);
    ASSERT_TRUE(editor.show());
    editor.click(editor.item(QStringLiteral("cell-4")));
    ASSERT_NE(editor.model.slotEditor(), nullptr);
    // Indexes start at 0 while the spoken labels count from 1, so cell-7 is announced as position
    // 8.
    EXPECT_EQ(editor.model.slotEditor()->index(), 4);
    ASSERT_TRUE(editor.waitForOpened("slotSheet"));
    // The sheet holds the slot editor's own view.
    const auto* sheet = editor.object("slotSheet");
    EXPECT_NE(sheet->findChild<QQuickItem*>(QStringLiteral("finishButton")), nullptr);

    // Escape is the slot editor's now: the untouched sheet closes, the folder editor stays.
    QTest::keyClick(&editor.window, Qt::Key_Escape);
    ASSERT_TRUE(editor.waitForClosed("slotSheet"));
    EXPECT_EQ(editor.model.slotEditor(), nullptr);
    EXPECT_TRUE(editor.window.isVisible());
    EXPECT_EQ(editor.dismissals, 0);

    // A finished slot comes back into the preview's cell.
    editor.click(editor.item(QStringLiteral("cell-7")));
    ASSERT_TRUE(editor.waitForOpened("slotSheet"));
    // Edits the slot editor's model directly; finishEditing() must then both close the sheet and
    // hand the slot back to the folder's draft.
    editor.model.slotEditor()->setDisplayName(QStringLiteral("日历"));
    editor.model.slotEditor()->finishEditing();
    ASSERT_TRUE(editor.waitForClosed("slotSheet"));
    EXPECT_EQ(accessibleName(editor.item(QStringLiteral("cell-7"))), QStringLiteral("编辑位置 8，日历"));
    EXPECT_TRUE(editor.warnings.isEmpty()) << editor.warningText().toStdString();
}

TEST_F(FolderEditorViewTest, TheInitialSlotOpensWhenShown)
{
    // Slot 6 lies within the nine cells of the small size, the one the editor starts with here.
    Editor editor(store, sampleFolder(), false, 6);
    ASSERT_TRUE(editor.show());
    EXPECT_EQ(editor.model.widgetSize(), FolderWidgetSize::small);
    ASSERT_NE(editor.model.slotEditor(), nullptr);
    EXPECT_EQ(editor.model.slotEditor()->index(), 6);
    EXPECT_TRUE(editor.waitForOpened("slotSheet"));

    // Closing the window asks the slot editor first.
    editor.model.slotEditor()->setDisplayName(QStringLiteral("改"));
    EXPECT_FALSE(editor.window.close());
    EXPECT_TRUE(editor.model.slotEditor()->showDiscard());
}

TEST_F(FolderEditorViewTest, TheDemoNoteShowsForTheSample)
{
    QuilloModel folder = sampleFolder();
    folder.isDemo = true;
    Editor editor(store, folder);
    ASSERT_TRUE(editor.show());
    EXPECT_TRUE(editor.shows(QStringLiteral("demoNote")));
}

TEST_F(FolderEditorViewTest, DeletingAsksWithTheFoldersName)
{
    const QuilloModel folder = sampleFolder();
    // Saved first, so that there is a stored folder to delete and the empty store at the end means
    // something. The editor is then opened on the stored copy.
    ASSERT_TRUE(store.save(folder));
    Editor editor(store, *store.folder(folder.id));
    ASSERT_TRUE(editor.show());
    editor.click(editor.item(QStringLiteral("deleteButton")));
    ASSERT_TRUE(editor.waitForOpened("deleteDialog"));
    EXPECT_EQ(editor.object("deleteDialog")->property("title").toString(),
              QStringLiteral("删除「常用」？桌面上使用它的小组件需要重新选择文件夹。"));
    editor.screenshot(QStringLiteral("delete"));
    auto* confirm = editor.object("deleteDialog")->findChild<QQuickItem*>(QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->property("text").toString(), QStringLiteral("删除"));
    editor.click(confirm);
    EXPECT_FALSE(editor.window.isVisible());
    EXPECT_TRUE(store.folders().isEmpty());
}

TEST_F(FolderEditorViewTest, ASliderWritesWhereItIsMovedTo)
{
    QuilloModel folder = sampleFolder();
    folder.spacing = 30; // shown at the end of the range, stored as it is
    Editor editor(store, folder);
    ASSERT_TRUE(editor.show());
    editor.click(editor.item(QStringLiteral("appearanceGroupToggle")));
    QQuickItem* spacing = editor.item(QStringLiteral("slider-1"));
    ASSERT_NE(spacing, nullptr);
    // The slider stops at its maximum of 24, yet merely showing the folder must not write that
    // back: the draft keeps 30.
    EXPECT_EQ(spacing->property("value").toDouble(), 24);
    EXPECT_EQ(editor.model.draft().spacing, 30);

    // Focused in code, because a mouse click on the slider could itself move the handle.
    spacing->forceActiveFocus();
    QTest::keyClick(&editor.window, Qt::Key_Left);
    // The step starts from the value shown, not the one stored: 24 becomes 23, where stepping from
    // 30 would give 29.
    EXPECT_EQ(editor.model.draft().spacing, 23);
    EXPECT_EQ(editor.item(QStringLiteral("sliderValue-1"))->property("text").toString(), QStringLiteral("23 pt"));
    // A change made in the model after the key press must still reach the slider, so the press may
    // not have cut the link between them.
    editor.model.setAppearanceValue(FolderEditor::AppearanceField::spacing, 5);
    EXPECT_EQ(spacing->property("value").toDouble(), 5) << "the slider follows the model again";
}

// Presses an arrow key repeatedly and checks the text after every press and the stored number
// after the last. Adding a step such as 0.05 over and over drifts in binary fractions, so the
// value has to be put back on the grid each time. From 0.24, seven presses of Left at 0.02 each
// must end at exactly 0.1.
TEST_F(FolderEditorViewTest, KeyboardStepsLandOnTheStepGrid)
{
    const struct {
        int slider;
        double start;
        Qt::Key key;
        QStringList texts; // after each press
        double stored;     // after the last
    } rows[] = {
        {0, 1.0, Qt::Key_Left, {"95%", "90%", "85%", "80%", "75%", "70%", "65%", "60%", "55%", "50%"}, 0.5},
        {0, 0.5, Qt::Key_Right, {"55%", "60%", "65%", "70%"}, 0.7},
        {3, 0.24, Qt::Key_Left, {"22%", "20%", "18%", "16%", "14%", "12%", "10%"}, 0.1},
        {3, 0.0, Qt::Key_Right, {"2%", "4%", "6%"}, 0.06},
        {1, 6, Qt::Key_Left, {"5 pt", "4 pt"}, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.slider << " from " << row.start);
        QuilloModel folder = sampleFolder();
        // The number in a slider's object name is its index in appearanceFields, so one row number
        // picks both the field set here and the slider used below.
        FolderEditor::setAppearanceValue(folder, FolderEditor::appearanceFields[row.slider], row.start);
        Editor editor(store, folder);
        ASSERT_TRUE(editor.show());
        editor.click(editor.item(QStringLiteral("appearanceGroupToggle")));
        QQuickItem* slider = editor.item(QStringLiteral("slider-%1").arg(row.slider));
        ASSERT_NE(slider, nullptr);
        slider->forceActiveFocus();
        QStringList texts;
        for (qsizetype i = 0; i < row.texts.size(); ++i) {
            QTest::keyClick(&editor.window, row.key);
            // Read after each press, so that one skipped or doubled step shows even if the last
            // text happens to be right.
            texts.append(editor.item(QStringLiteral("sliderValue-%1").arg(row.slider))->property("text").toString());
        }
        EXPECT_EQ(texts, row.texts);
        const FolderEditor::AppearanceSlider shown =
            FolderEditor::appearanceSlider(FolderEditor::appearanceFields[row.slider], editor.model.draft());
        // EXPECT_EQ compares doubles exactly, without any tolerance, which is the point here.
        EXPECT_EQ(shown.value, row.stored) << "stored exactly on the grid";
    }
}

TEST_F(FolderEditorViewTest, TabMovesThroughTheControlsInVisualOrder)
{
    QuilloModel folder = sampleFolder();
    // Four cells keep the expected list short.
    folder.smallLayout = FolderLayout::grid2x2;
    Editor editor(store, folder);
    ASSERT_TRUE(editor.show());
    QStringList order;
    // There are 14 stops, so 16 presses go once round and come back to the first two, which shows
    // that the focus wraps. The sliders are absent because the appearance group is still closed.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(&editor.window, Qt::Key_Tab);
        // Without a focused item an empty name is recorded, so a gap shows up in the compared
        // list.
        order.append(editor.window.activeFocusItem() ? editor.window.activeFocusItem()->objectName() : QString());
    }
    EXPECT_EQ(order, QStringList({"cancelButton", "saveButton", "nameField", "size-0", "size-1", "size-2",
                                  "layoutPicker", "cell-0", "cell-1", "cell-2", "cell-3", "showNamesToggle",
                                  "appearanceGroupToggle", "deleteButton", "cancelButton", "saveButton"}));
}

namespace {

// A cleared slot adds an empty name and so leaves two spaces in a row. The count must not exceed
// the folder's number of slots.
QString slotOrder(const QuilloModel& folder, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(folder.slots[i].displayName);
    return names.join(QLatin1Char(' '));
}

// Unlike Editor::click() this does not scroll, so the item has to be in sight already.
QPoint centreOf(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

TEST_F(FolderEditorViewTest, DraggingACellMovesItsSlot)
{
    Editor editor(store, sampleFolder());
    ASSERT_TRUE(editor.show());
    QQuickItem* from = editor.item(QStringLiteral("cell-0"));
    QQuickItem* to = editor.item(QStringLiteral("cell-5"));
    ASSERT_TRUE(from && to);
    const QPoint start = centreOf(from);
    const QPoint end = centreOf(to);
    QTest::mousePress(&editor.window, Qt::LeftButton, {}, start);
    // Moved in ten steps, because a drag begins only once the pointer has travelled some distance
    // with the button down. The product is taken before the division, so step 10 lands exactly on
    // the end.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&editor.window, start + (end - start) * step / 10);
    QTest::mouseRelease(&editor.window, Qt::LeftButton, {}, end);
    // The slot is taken out and put in again, not swapped: 微信 goes from 0 to 5, the five slots
    // between move up by one, and those from 6 on stay.
    EXPECT_EQ(slotOrder(editor.model.draft(), 9), QStringLiteral("支付宝 淘宝 抖音 QQ 地图 微信 相册 设置 浏览器"));
    EXPECT_EQ(editor.model.slotEditor(), nullptr) << "a drag is no tap";
    EXPECT_EQ(accessibleName(editor.item(QStringLiteral("cell-5"))), QStringLiteral("编辑位置 6，微信"));
    EXPECT_EQ(accessibleName(editor.item(QStringLiteral("cell-0"))), QStringLiteral("编辑位置 1，支付宝"));
    EXPECT_TRUE(editor.model.hasUnsavedChanges());
    EXPECT_TRUE(editor.warnings.isEmpty()) << editor.warningText().toStdString();
}

TEST_F(FolderEditorViewTest, AltAndAnArrowMoveTheFocusedSlot)
{
    const struct {
        Qt::Key key;
        int from;
        int to; // where the slot and the focus are after
    } rows[] = {
        {Qt::Key_Right, 4, 5}, {Qt::Key_Left, 4, 3},  {Qt::Key_Down, 1, 4}, {Qt::Key_Up, 4, 1},
        {Qt::Key_Left, 0, 0},  {Qt::Key_Right, 8, 8}, // the preview's ends: nothing moves out of sight
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << " from " << row.from);
        const QuilloModel folder = sampleFolder();
        Editor editor(store, folder);
        ASSERT_TRUE(editor.show());
        QQuickItem* cell = editor.item(QStringLiteral("cell-%1").arg(row.from));
        ASSERT_NE(cell, nullptr);
        cell->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&editor.window, row.key, Qt::AltModifier);
        // Compared with the folder the test started from, so the whole slot has to move, not just
        // its name.
        EXPECT_EQ(editor.model.draft().slots[row.to], folder.slots[row.from]);
        // Retried for a while, since the focus may reach the other cell later than the model
        // changes.
        QTRY_COMPARE(editor.window.activeFocusItem()->objectName(), QStringLiteral("cell-%1").arg(row.to));
        EXPECT_EQ(editor.model.slotEditor(), nullptr);
    }
}

TEST_F(FolderEditorViewTest, TheCellMenuMovesAndClears)
{
    const struct {
        const char* item;
        bool byKey; // the Menu key instead of a right-click
        QString order;
    } rows[] = {
        {"moveEarlierItem", false, QStringLiteral("微信 支付宝 抖音 淘宝 QQ")},
        {"moveLaterItem", true, QStringLiteral("微信 支付宝 淘宝 QQ 抖音")},
        {"clearItem", true, QStringLiteral("微信 支付宝 淘宝  QQ")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        Editor editor(store, sampleFolder());
        ASSERT_TRUE(editor.show());
        QQuickItem* cell = editor.item(QStringLiteral("cell-3"));
        ASSERT_NE(cell, nullptr);
        if (row.byKey) {
            // The Menu key goes to the focused item, so the cell needs the focus first; a
            // right-click carries its own position.
            cell->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&editor.window, Qt::Key_Menu);
        } else {
            QTest::mouseClick(&editor.window, Qt::RightButton, {}, centreOf(cell));
        }
        ASSERT_TRUE(editor.waitForOpened("slotMenu"));
        EXPECT_TRUE(popupShows(editor.window.contentItem(), QStringLiteral("移到前面")));
        QQuickItem* item = editor.item(QString::fromUtf8(row.item));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&editor.window, Qt::LeftButton, {}, centreOf(item));
        ASSERT_TRUE(editor.waitForClosed("slotMenu"));
        EXPECT_EQ(slotOrder(editor.model.draft(), 5), row.order);
        EXPECT_EQ(editor.model.slotEditor(), nullptr);
    }
}

TEST_F(FolderEditorViewTest, DroppingALinkOntoACellSetsThatSlot)
{
    Editor editor(store, sampleFolder());
    ASSERT_TRUE(editor.show());
    QQuickItem* cell = editor.item(QStringLiteral("cell-2"));
    ASSERT_NE(cell, nullptr);
    const QPoint at = centreOf(cell);
    // The events keep only a pointer to this data, so it has to live until the last of them has
    // been sent.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.com/shop"))});
    // Enter, move and drop are sent in the order of a real drag, because the window hands a drop
    // to the item that took the enter before it.
    QDragEnterEvent enter(at, Qt::CopyAction, &link, Qt::NoButton, {});
    QGuiApplication::sendEvent(&editor.window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &link, Qt::NoButton, {});
    QGuiApplication::sendEvent(&editor.window, &move);
    QDropEvent drop(at, Qt::CopyAction, &link, Qt::NoButton, {});
    QGuiApplication::sendEvent(&editor.window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(editor.model.draft().slots[2].launchKind, SlotLaunchKind::url);
    EXPECT_EQ(editor.model.draft().slots[2].launchValue, QStringLiteral("https://example.com/shop"));

    // What a slot cannot take is refused with a message.
    QMimeData words;
    // Plain text without any URL. The alert must show the same message that SlotDrop supplies, so
    // the test does not repeat its wording.
    words.setText(QStringLiteral("not a link"));
    QDragEnterEvent enterAgain(at, Qt::CopyAction, &words, Qt::NoButton, {});
    QGuiApplication::sendEvent(&editor.window, &enterAgain);
    QDropEvent refused(at, Qt::CopyAction, &words, Qt::NoButton, {});
    QGuiApplication::sendEvent(&editor.window, &refused);
    ASSERT_TRUE(editor.waitForOpened("dropRefusalAlert"));
    EXPECT_TRUE(popupShows(editor.window.contentItem(), SlotDrop::unsupportedMessage()));
    EXPECT_TRUE(editor.warnings.isEmpty()) << editor.warningText().toStdString();
}
