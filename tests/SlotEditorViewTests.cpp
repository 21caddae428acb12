/*
 * Drives the slot editor's window through its QML items and checks what it shows, saves and
 * refuses. Each test builds a Sheet, which wires a model and window to a test desktop, shows it,
 * then acts either by mouse and keyboard or by calling the model directly. Results are read back
 * from item properties, the model's draft, the list of saved slots, or grabbed pixels. A Sheet has
 * to be shown successfully before its items are looked up, and software rendering is chosen for
 * each suite before its first window exists.
 */
#include "AppStoreApplicationSearch.h"
#include "ApplicationPickerModel.h"
#include "FolderStore.h"
#include "PaintedContentItem.h"
#include "PhotoPickerModel.h"
#include "QmlWarningRecorder.h"
#include "QuickItems.h"
#include "SharedStore.h"
#include "SlotEditorWindow.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QAccessible>
#include <QFile>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// A complete slot: the editor lets it be tested and finished as it stands. Its symbol,
// message.fill, is the one the simple icon test expects to find selected at the start.
SlotConfig applicationSlot()
{
    SlotConfig slot = SlotConfig::blank();
    slot.launchKind = SlotLaunchKind::application;
    slot.launchValue = QStringLiteral("com.tencent.WeChat");
    slot.applicationName = QStringLiteral("微信");
    slot.displayName = QStringLiteral("微信");
    slot.symbolName = QStringLiteral("message.fill");
    return slot;
}

// Gives no shortcut name, so the editor opens with a validation message and refuses to finish
// until a launch value is set.
SlotConfig shortcutSlot()
{
    SlotConfig slot = SlotConfig::blank();
    slot.launchKind = SlotLaunchKind::shortcut;
    return slot;
}

// Sets only the name and the system source; the launch kind stays as blank() gives it. The table
// pairs this slot with an explicit system version.
SlotConfig desktopActionSlot()
{
    SlotConfig slot = SlotConfig::blank();
    slot.displayName = QStringLiteral("旧操作");
    slot.launchSource = SlotLaunchSource::system;
    return slot;
}

// An editor window on one slot, on a test's desktop, recording saves and
// QML warnings.
struct Sheet {
    // The save callback captures this, so finished slots land in this object's saved list and a
    // Sheet has to stay where it was built. services(system) runs while model is being
    // initialised, so it may use only members declared above model.
    explicit Sheet(const SlotConfig& slot, SystemVersion system = {})
        : model(
              slot, QUuid::createUuid(), 0,
              [this](const SlotConfig& slotSaved, const QSet<QString>&) { saved.append(slotSaved); }, services(system)),
          window(model, desktop.photos)
    {
    }

    // True only once the window is exposed and the QML root exists. item() and object()
    // dereference that root without a check, so tests assert this first.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window) && window.rootObject() != nullptr;
    }

    // Null when no object of that name exists under the root, or when it is not a QQuickItem.
    [[nodiscard]] QQuickItem* item(const char* name) const
    {
        return window.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    }
    // For things that need not be visual items, such as the dialogs and sheets whose "opened"
    // property the tests wait on.
    [[nodiscard]] QObject* object(const char* name) const
    {
        return window.rootObject()->findChild<QObject*>(QLatin1String(name));
    }
    // Delegates have no QObject parent; they are found through the visual tree.
    [[nodiscard]] QQuickItem* delegate(const QString& name) const { return findItem(window.contentItem(), name); }
    // False covers both a missing item and one hidden by itself or by an ancestor, so a false
    // result does not tell which.
    [[nodiscard]] bool shows(const char* name) const
    {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }

    // Sends a real click to the middle of the item, in scene coordinates. A 40 by 20 item placed
    // at (100, 50) is clicked at (120, 60). The target must not be null, and a popup should have
    // finished opening, or the position may still be moving.
    void click(const QQuickItem* target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Sets the system version before the services are made from the desktop. The constructor calls
    // this from its initialiser list, after desktop, folders and appStore have been built.
    AppServices services(SystemVersion system)
    {
        desktop.system = system;
        return desktop.services(folders, appStore);
    }

    [[nodiscard]] QString warningText() const { return warnings.join(QLatin1Char('\n')); }

    // The order of these members matters, as they are built top to bottom and destroyed in
    // reverse. The recorder needs warnings, and comes before window so that it is listening while
    // the QML loads. The folder store needs sharedStore, the model needs the services, and the
    // window goes away before the model it shows.
    QList<SlotConfig> saved;
    QStringList warnings;
    WarningRecorder recorder{warnings};
    TestDesktop desktop;
    SharedStore sharedStore;
    FolderStore folders{sharedStore};
    AppStoreApplicationSearch appStore;
    SlotEditorModel model;
    SlotEditorWindow window;
};

// The marker text keeps an object without an accessible interface apart from one with an empty
// description, which is what an unselected symbol is expected to have.
QString accessibleDescription(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Description) : QStringLiteral("<no interface>");
}

// One row of expectations. The slot is given as a function, so it is built inside the running test
// and not while the table is being set up.
struct Shown {
    const char* name;
    SlotConfig (*slot)();
    const char* systemVersion; // null: the default
    const char* kindText;
    bool desktopActionRow;
    const char* field; // the launch value's field, if one shows
    // Null means the message must be hidden.
    const char* launchMessage;
    bool testLaunchShown;
    // Compared only when testLaunchShown is true; in the other rows its value has no effect.
    bool testLaunchEnabled;
    bool finishEnabled;
};

// GoogleTest finds this through the namespace of Shown, and so names the row in its output where
// it would otherwise dump the raw bytes.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.name;
}

class SlotEditorViewTest : public WithTestEnvironment, public ::testing::WithParamInterface<Shown> {
protected:
    // The graphics API has to be chosen before the first window sets up its scene graph. The
    // software renderer needs no GPU, and grabWindow() still returns real pixels.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

} // namespace

TEST_P(SlotEditorViewTest, ShowsTheStateOfTheSlot)
{
    const Shown& shown = GetParam();
    // The shortcut note names the folder as it would read on a person's desktop.
    qputenv("XDG_DATA_HOME", QFile::encodeName(qEnvironmentVariable("HOME") + QStringLiteral("/.local/share")));
    Sheet sheet(shown.slot(), shown.systemVersion ? SystemVersion::parse(QString::fromLatin1(shown.systemVersion), {})
                                                  : SystemVersion{});
    // Checked before showing, so a QML load error is reported with its own text. The streamed part
    // is evaluated only on failure, so first() is never called on an empty list.
    ASSERT_TRUE(sheet.window.errors().isEmpty()) << sheet.window.errors().first().toString().toStdString();
    ASSERT_TRUE(sheet.show());

    EXPECT_EQ(sheet.shows("desktopActionRow"), shown.desktopActionRow);
    const QObject* kindPicker = sheet.object("kindPicker");
    ASSERT_NE(kindPicker, nullptr);
    EXPECT_EQ(kindPicker->property("displayText").toString(), QString::fromUtf8(shown.kindText));
    // Both fields are checked in every row, so the one not named must be hidden. For
    // "shortcutField" the expectations are true, then false; for a null field both are false.
    for (const char* field : {"shortcutField", "linkField"})
        EXPECT_EQ(sheet.shows(field), shown.field && qstrcmp(field, shown.field) == 0) << field;
    EXPECT_EQ(sheet.shows("launchMessage"), shown.launchMessage != nullptr);
    if (shown.launchMessage) {
        EXPECT_EQ(sheet.item("launchMessage")->property("text").toString(), QString::fromUtf8(shown.launchMessage));
    }
    EXPECT_EQ(sheet.shows("testLaunchButton"), shown.testLaunchShown);
    if (shown.testLaunchShown) {
        EXPECT_EQ(sheet.item("testLaunchButton")->isEnabled(), shown.testLaunchEnabled);
    }
    EXPECT_EQ(sheet.item("finishButton")->isEnabled(), shown.finishEnabled);
    EXPECT_TRUE(sheet.shows("iconPreview"));

    // The grab is in device pixels, hence the factor: at a ratio of 2 the picture is twice the
    // phone's width and height.
    const QImage picture = sheet.window.grabWindow();
    EXPECT_EQ(picture.size(),
              QSize(SlotEditorWindow::phoneWidth, SlotEditorWindow::phoneHeight) * sheet.window.devicePixelRatio());
    // A window that painted nothing, or only a flat background, would have far fewer colours than
    // this.
    EXPECT_GT(colourCount(picture), 8);
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.warningText().toStdString();
    // Pictures are kept only when the variable names a directory; the first row would then be
    // written as slot-editor-blank.png.
    const QString screenshots = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
    if (!screenshots.isEmpty())
        picture.save(screenshots + QStringLiteral("/slot-editor-%1.png").arg(QLatin1String(shown.name)));
}

INSTANTIATE_TEST_SUITE_P(Views, SlotEditorViewTest,
                         ::testing::Values(Shown{"blank", &SlotConfig::blank, nullptr, "暂不设置", false, nullptr,
                                                 nullptr, false, false, true},
                                           Shown{"application", &applicationSlot, nullptr, "应用", false, nullptr,
                                                 nullptr, true, true, true},
                                           Shown{"invalid-shortcut", &shortcutSlot, nullptr, "快捷指令", false,
                                                 "shortcutField", "请填写快捷指令名称。", true, false, false},
                                           Shown{"desktop-action", &desktopActionSlot, "27.0", "保留原操作", true,
                                                 nullptr, nullptr, false, false, true}),
                         [](const auto& shown) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "invalid-shortcut" becomes "invalid_shortcut". The
                             // screenshot keeps the dash.
                             std::string name = shown.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

class SlotEditorViewBehaviourTest : public WithTestEnvironment {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

TEST_F(SlotEditorViewBehaviourTest, ClosingWithEditsAsksAndDiscardingClosesWithoutSaving)
{
    Sheet sheet(SlotConfig::blank());
    ASSERT_TRUE(sheet.show());
    // This one edit makes the draft differ from the slot the sheet was opened on, which is what
    // makes closing ask.
    sheet.model.setDisplayName(QStringLiteral("微信"));

    // close() returns false when the window turns down the close event, so the window stays up
    // behind the question.
    EXPECT_FALSE(sheet.window.close());
    EXPECT_TRUE(sheet.window.isVisible());
    const auto* dialog = sheet.object("discardDialog");
    ASSERT_NE(dialog, nullptr);
    // "opened" turns true only after the opening transition ends, so the click below meets a
    // dialog that has settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));

    // The search starts at the dialog, so a button of the same name elsewhere in the window cannot
    // be picked up.
    const auto* discard = dialog->findChild<QQuickItem*>(QStringLiteral("confirmButton"));
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->property("text").toString(), QStringLiteral("放弃修改"));
    sheet.click(discard);
    EXPECT_FALSE(sheet.window.isVisible());
    EXPECT_TRUE(sheet.saved.isEmpty());
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.warningText().toStdString();
}

// Covers both ways out, the cancel button and the window's own close, each with a fresh sheet.
// Neither may raise the discard question or save.
TEST_F(SlotEditorViewBehaviourTest, AnUntouchedSheetClosesWithoutAsking)
{
    {
        Sheet sheet(applicationSlot());
        ASSERT_TRUE(sheet.show());
        sheet.click(sheet.item("cancelButton"));
        EXPECT_FALSE(sheet.window.isVisible());
        EXPECT_FALSE(sheet.model.showDiscard());
        EXPECT_TRUE(sheet.saved.isEmpty());
    }
    {
        Sheet sheet(applicationSlot());
        ASSERT_TRUE(sheet.show());
        EXPECT_TRUE(sheet.window.close());
        EXPECT_FALSE(sheet.window.isVisible());
        EXPECT_FALSE(sheet.model.showDiscard());
        EXPECT_TRUE(sheet.saved.isEmpty());
    }
}

TEST_F(SlotEditorViewBehaviourTest, TabMovesThroughTheControlsInVisualOrder)
{
    Sheet sheet(applicationSlot());
    ASSERT_TRUE(sheet.show());
    QStringList order;
    // Ten controls and eleven presses: the last one has to come back to cancelButton, which shows
    // that the chain wraps and skips nothing. Without a focus item an empty name is recorded, so
    // the list comparison fails there.
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(&sheet.window, Qt::Key_Tab);
        order.append(sheet.window.activeFocusItem() ? sheet.window.activeFocusItem()->objectName() : QString());
    }
    EXPECT_EQ(order, QStringList({"cancelButton", "finishButton", "chooseApplicationButton", "kindPicker",
                                  "testLaunchButton", "clearTargetButton", "nameField", "photoButton",
                                  "symbolGroupToggle", "clearSlotButton", "cancelButton"}));
}

TEST_F(SlotEditorViewBehaviourTest, TheControlWithTheKeyboardShowsIt)
{
    const struct {
        const char* control;
        Qt::FocusReason reason;
        bool shown;
    } rows[] = {
        {"nameField", Qt::TabFocusReason, true},
        {"chooseApplicationButton", Qt::TabFocusReason, true},
        {"testLaunchButton", Qt::BacktabFocusReason, true},
        // A click gives a button no ring; a field shows where the typing goes.
        {"chooseApplicationButton", Qt::MouseFocusReason, false},
        {"nameField", Qt::MouseFocusReason, true},
    };
    // A new sheet for each row, so focus left by one row cannot affect the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.control << " " << row.reason);
        Sheet sheet(applicationSlot());
        ASSERT_TRUE(sheet.show());
        QQuickItem* control = sheet.item(row.control);
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(showsFocusRing(control));
        // The reason passed here is what tells keyboard focus from a click:
        // chooseApplicationButton expects a ring for Tab and none for the mouse.
        control->forceActiveFocus(row.reason);
        EXPECT_EQ(showsFocusRing(control), row.shown);
        // Only the control that has the keyboard shows it.
        QTest::keyClick(&sheet.window, Qt::Key_Tab);
        EXPECT_FALSE(showsFocusRing(control));
    }
}

TEST_F(SlotEditorViewBehaviourTest, KeyboardFinishesAndCancels)
{
    {
        Sheet sheet(applicationSlot());
        ASSERT_TRUE(sheet.show());
        QTest::keyClick(&sheet.window, Qt::Key_Escape);
        EXPECT_FALSE(sheet.window.isVisible());
        EXPECT_TRUE(sheet.saved.isEmpty());
    }
    {
        Sheet sheet(shortcutSlot());
        ASSERT_TRUE(sheet.show());
        // The slot still has no shortcut name, so the window must stay open. The same keys close
        // it below once a name is set, so the refusal came from the slot and not from a dead key.
        QTest::keyClick(&sheet.window, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(sheet.window.isVisible()) << "an invalid slot cannot be finished";

        sheet.model.setLaunchValueBinding(QStringLiteral("打开微信"));
        QTest::keyClick(&sheet.window, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(sheet.window.isVisible());
        ASSERT_EQ(sheet.saved.size(), 1);
        EXPECT_EQ(sheet.saved.first().launchValue, QStringLiteral("打开微信"));
    }
}

TEST_F(SlotEditorViewBehaviourTest, AShortcutPickedUnderTheFieldNamesTheSlot)
{
    // The data folder is placed under HOME so that the note can shorten it to the "~/.local/share"
    // form expected below.
    const QString dataHome = qEnvironmentVariable("HOME") + QStringLiteral("/.local/share");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString shortcut = dataHome + QStringLiteral("/quillo/shortcuts/晨间 记录");
    // The file is in place before the sheet is built, so the test does not rely on a later change
    // to the folder being noticed. Its name contains a space, which must survive into the slot.
    writeFile(shortcut, "#!/bin/sh\n");
    QFile::setPermissions(shortcut, QFile::ReadOwner | QFile::ExeOwner);
    Sheet sheet(shortcutSlot());
    ASSERT_TRUE(sheet.show());

    ASSERT_TRUE(sheet.shows("shortcutNote"));
    EXPECT_TRUE(sheet.item("shortcutNote")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("名称须与快捷指令文件夹 ~/.local/share/quillo/shortcuts 中")));
    QQuickItem* suggestion = sheet.delegate(QStringLiteral("shortcutSuggestion"));
    ASSERT_NE(suggestion, nullptr);
    sheet.click(suggestion);
    // One click fills both values: what to launch, and the display name, which the slot did not
    // set.
    EXPECT_EQ(sheet.model.draft().launchValue, QStringLiteral("晨间 记录"));
    EXPECT_EQ(sheet.model.draft().displayName, QStringLiteral("晨间 记录"));
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.warningText().toStdString();
}

TEST_F(SlotEditorViewBehaviourTest, TheSelectedSimpleIconSaysSo)
{
    Sheet sheet(applicationSlot());
    ASSERT_TRUE(sheet.show());
    QObject* message = sheet.delegate(QStringLiteral("symbol-message.fill"));
    QObject* house = sheet.delegate(QStringLiteral("symbol-house.fill"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(accessibleDescription(message), QStringLiteral("已选"));
    EXPECT_TRUE(message->property("checked").toBool());
    EXPECT_EQ(accessibleDescription(house), QString());

    // The change is made in the model, and the delegates found earlier are read again, so this
    // also shows that they update in place. The old choice has to lose its mark as well as the new
    // one gain it.
    sheet.model.chooseSymbol(QStringLiteral("house.fill"));
    EXPECT_EQ(accessibleDescription(house), QStringLiteral("已选"));
    EXPECT_EQ(accessibleDescription(message), QString());
    EXPECT_FALSE(message->property("checked").toBool());
}

TEST_F(SlotEditorViewBehaviourTest, AFailedImportSaysWhy)
{
    // The two rows fail for different reasons and need different texts. 30000 x 30000 is 900
    // million pixels, nine times the 100 million the message names as the limit, and the row needs
    // no pixel data to be refused.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } rows[] = {
        {"not a picture", "not a picture", "图片未能读取或保存。原来的图标没有改变，请换一张图片重试。"},
        {"PNG header of 30000 x 30000", pngHeaderOf({30000, 30000}),
         "图片太大（超过 1 亿像素），请选择一张较小的图片。"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = environment.root() + QStringLiteral("/picked.png");
        writeFile(path, row.bytes);
        Sheet sheet(applicationSlot());
        ASSERT_TRUE(sheet.show());
        // Hands the file straight to the model, as if it had been picked, without opening the
        // photo picker.
        sheet.model.setPickerItem(PhotoPickerItem{QUuid::createUuid(), path});
        const QObject* alert = sheet.object("importErrorAlert");
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([alert] { return alert->property("opened").toBool(); }));
        EXPECT_EQ(alert->property("title").toString(), QStringLiteral("图标导入失败"));
        EXPECT_EQ(alert->property("message").toString(), QString::fromUtf8(row.message));
        // A failed import must leave the whole draft as it was, not only the icon.
        EXPECT_EQ(sheet.model.draft(), sheet.model.original());
        EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.warningText().toStdString();
    }
}

TEST_F(SlotEditorViewBehaviourTest, ThePreviewPaintsTheIcon)
{
    Sheet sheet(applicationSlot());
    ASSERT_TRUE(sheet.show());
    auto* preview = qobject_cast<PaintedContentItem*>(sheet.item("iconPreview"));
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->size(), QSizeF(76, 92));

    // Starts fully transparent, so any pixel with alpha above zero was put there by paint().
    QImage painted(preview->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&painted);
        preview->paint(&painter);
    }
    int opaque = 0;
    // Looks only at the top 76 x 76 square of the 76 x 92 item; the 16 rows below it are left out.
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 76; ++x)
            opaque += qAlpha(painted.pixel(x, y)) > 0 ? 1 : 0;
    // More than 2888 of the 5776 pixels must be covered, which leaves room for rounded corners.
    // The centre is checked separately, so a mere frame would not pass.
    EXPECT_GT(opaque, 76 * 76 / 2);
    EXPECT_GT(qAlpha(painted.pixel(38, 38)), 0);

    // And the window shows it: the icon's square is not the plain background.
    const QImage picture = sheet.window.grabWindow();
    const qreal scale = sheet.window.devicePixelRatio();
    // Scene coordinates become device pixels here, because the grabbed picture is indexed in
    // those.
    const QPointF origin = preview->mapToScene(QPointF(0, 0)) * scale;
    // Samples the background 8 device pixels left of the icon, at half its height. At a scale of 2
    // that is 76 pixels below the icon's top.
    const QRgb background = picture.pixel(int(origin.x()) - 8, int(origin.y() + 38 * scale));
    int drawn = 0;
    // Every second pixel in each direction is enough: at a scale of 1 that makes 38 x 38, or 1444
    // samples, of which more than 100 must differ from the background.
    for (int y = 0; y < int(76 * scale); y += 2)
        for (int x = 0; x < int(76 * scale); x += 2)
            drawn += picture.pixel(int(origin.x()) + x, int(origin.y()) + y) != background ? 1 : 0;
    EXPECT_GT(drawn, 100);
}

// Describes one picker: the button that opens it, the popup that holds it, and how to reach its
// state in the model. The picker comes back as a plain QObject so that both picker types fit the
// same row.
struct Presented {
    const char* name;
    const char* button;
    const char* sheet;
    const char* pickerPart; // an item of the picker's own view
    bool (SlotEditorModel::*shown)() const;
    QObject* (*picker)(const SlotEditorModel&);
};

void PrintTo(const Presented& presented, std::ostream* out)
{
    *out << presented.name;
}

class SlotEditorPickerSheetTest : public WithTestEnvironment, public ::testing::WithParamInterface<Presented> {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

TEST_P(SlotEditorPickerSheetTest, ShowsThePickerUntilItCloses)
{
    const Presented& presented = GetParam();
    Sheet sheet(SlotConfig::blank());
    ASSERT_TRUE(sheet.show());
    sheet.click(sheet.item(presented.button));
    // The extra parentheses are needed because a call binds tighter than the member pointer
    // operator. The model's flag is expected at once, while the popup takes time to open.
    ASSERT_TRUE((sheet.model.*presented.shown)());
    const auto* popup = sheet.object(presented.sheet);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
    EXPECT_NE(popup->findChild<QQuickItem*>(QLatin1String(presented.pickerPart)), nullptr);

    // The picker closes itself; the sheet follows, and Escape is the editor's again.
    QMetaObject::invokeMethod(presented.picker(sheet.model), "cancel");
    EXPECT_FALSE((sheet.model.*presented.shown)());
    // The flag drops at once, but the popup stays visible until its closing transition ends.
    // Escape is sent only after that, as an open popup could take the key and leave the editor
    // open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
    QTest::keyClick(&sheet.window, Qt::Key_Escape);
    EXPECT_FALSE(sheet.window.isVisible());
    EXPECT_TRUE(sheet.warnings.isEmpty()) << sheet.warningText().toStdString();
}

// These row names are plain words, so they serve as test names unchanged. The lambdas capture
// nothing, which lets them convert to the function pointer in Presented.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SlotEditorPickerSheetTest,
    ::testing::Values(Presented{"application", "chooseApplicationButton", "applicationSheet", "sourceSelector",
                                &SlotEditorModel::showApplicationPicker,
                                [](const SlotEditorModel& model) -> QObject* { return model.applicationPicker(); }},
                      Presented{"photo", "photoButton", "photoSheet", "photoCancelButton",
                                &SlotEditorModel::showPhotoPicker,
                                [](const SlotEditorModel& model) -> QObject* { return model.photoPicker(); }}),
    [](const auto& presented) { return std::string(presented.param.name); });
