/*
 * Drives the real app window offscreen with clicks, key presses and link URLs, then checks what
 * the QML view shows against the models behind it. The fixture writes a folder file, starts the
 * app on it and waits until the view is up; the tests then act through `openURL`, the models or
 * the window. Sheets and dialogs move in and out over time, so most steps wait for a popup's state
 * before the next input is sent. Popups and views are found by object name, and their models are
 * read from QML properties. QML warnings gathered along the way fail the test as it ends.
 */
#include "AppStoreApplicationSearch.h"
#include "AppWindow.h"
#include "CanonicalUuid.h"
#include "FolderEditorModel.h"
#include "FolderJson.h"
#include "FolderStore.h"
#include "QuickItems.h"
#include "QuilloApp.h"
#include "SharedStore.h"
#include "ShortcutFolder.h"
#include "ShortcutLinkPrompt.h"
#include "SlotEditorModel.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"
#include "TestPictures.h"
#include "ViewTeardown.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The QML warnings printed while the app lives.
QStringList* qmlWarnings = nullptr;
// What was installed before SetUp: recordQmlWarning passes messages on to it, and TearDown puts it
// back.
QtMessageHandler previousHandler = nullptr;

// Qt takes a bare function pointer with no user data, so the list is reached through a global. A
// message is kept when it is a warning or worse and either names ContentView.qml or comes from the
// `js` category; other messages are just passed on.
void recordQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QLatin1String category(context.category ? context.category : "");
    if (qmlWarnings && type != QtDebugMsg && type != QtInfoMsg &&
        (message.contains(QLatin1String("qrc:/Quillo/Root/ContentView.qml")) || category == QLatin1String("js")))
        qmlWarnings->append(message);
    // Recorded messages are passed on as well, so the log still shows them where they happened.
    if (previousHandler)
        previousHandler(type, context, message);
}

QString configureLink(const QUuid& folder, const QString& tail = {})
{
    return QStringLiteral("quillo://configure/") + CanonicalUuid::toString(folder) + tail;
}

// The placeholder turns a missing accessibility interface into a readable mismatch instead of a
// null dereference.
QString accessibleName(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The app's window on a file with one folder, shown offscreen.
class AppViewTest : public WithTestEnvironment {
protected:
    // Qt wants the graphics API chosen before the first QQuickWindow is made, hence once for the
    // suite and not in SetUp. The software renderer needs no GPU, and grabWindow works with it.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // The message handler goes in before the app is made, so warnings from loading the QML count
    // too. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        qmlWarnings = &warnings;
        previousHandler = qInstallMessageHandler(recordQmlWarning);
        writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"),
                  *FolderJson::encodeFolders({folder}));
        // `emplace` builds the store in place and hands back a reference to it, so the store has
        // to outlive the app that is given it.
        app = std::make_unique<QuilloApp>(desktop.services(store.emplace(sharedStore, &desktop.widgets), appStore));
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        // A null root object means the QML did not load; the first error is printed then, and
        // `value(0)` copes with an empty error list.
        ASSERT_NE(window().rootObject(), nullptr) << window().errors().value(0).toString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window().showsView(); }));
    }
    // Goes from the outside in: the view while its models still live, then the app, then the store
    // the app was given. The handler is taken out after all of them, so warnings raised during
    // destruction are still collected before the list is checked. The null check covers an app
    // that was never made.
    void TearDown() override
    {
        if (app)
            tearDownView(window());
        app.reset();
        store.reset();
        qInstallMessageHandler(previousHandler);
        qmlWarnings = nullptr;
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }

    [[nodiscard]] AppWindow& window() const { return app->window(); }
    // Searches the QObject tree below the root object. Popups are QObjects but not QQuickItems, so
    // this is the way to reach a sheet or a dialog; `item` would not find one.
    [[nodiscard]] QObject* object(const char* name) const
    {
        return window().rootObject()->findChild<QObject*>(QLatin1String(name));
    }
    // Delegates have no QObject parent; they are found through the visual tree.
    [[nodiscard]] QQuickItem* item(const char* name) const
    {
        return findItem(window().contentItem(), QLatin1String(name));
    }
    // `isVisible` takes the ancestors into account, so an item on a hidden tab page counts as not
    // shown. So does a name that matches nothing.
    [[nodiscard]] bool shows(const char* name) const
    {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Items in a sheet live under the window's overlay; this looks everywhere.
    [[nodiscard]] QQuickItem* visibleText(const QString& text) const
    {
        // A std::function because the search calls itself. It goes depth first, skips hidden
        // branches, and wants the whole text to be equal, not just contained. Items without a
        // `text` property read as an empty string.
        const std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* under) -> QQuickItem* {
            if (under->isVisible() && under->property("text").toString() == text)
                return under;
            for (QQuickItem* child : under->childItems())
                if (QQuickItem* found = child->isVisible() ? find(child) : nullptr)
                    return found;
            return nullptr;
        };
        return find(window().contentItem());
    }
    // True once the way in has finished, which is why the tests wait for it before they send keys
    // or clicks.
    [[nodiscard]] bool opened(const char* sheet) const
    {
        const QObject* popup = object(sheet);
        return popup && popup->property("opened").toBool();
    }
    // A popup that cannot be found is neither opened nor closed, so a wrong name makes a wait run
    // out instead of passing.
    [[nodiscard]] bool closed(const char* sheet) const
    {
        const QObject* popup = object(sheet);
        return popup && !popup->property("visible").toBool();
    }
    // Neither coming up nor going down: it is `opened` once it is up, and
    // no longer `visible` from the moment it starts to go down, when only
    // its item is still shown.
    [[nodiscard]] bool atRest(const char* sheet) const
    {
        const QObject* popup = object(sheet);
        const auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
        // The content's parent is the popup's own item, which stays visible while the sheet goes
        // down. Waiting for rest ends with either outcome, up or down, so the check after it can
        // say which one it was.
        return content && (opened(sheet) || (closed(sheet) && !content->parentItem()->isVisible()));
    }
    // The view a sheet under `under` holds, and the model it was given.
    [[nodiscard]] static QObject* sheetView(const QObject* under, const char* sheet)
    {
        // Takes the object to search under because sheets nest: `slotSheet` is looked up inside
        // the folder editor's view, itself found with this function. The popup's content is a
        // loader, and the result is null until that loader has made its item.
        const auto* popup = under ? under->findChild<QObject*>(QLatin1String(sheet)) : nullptr;
        const auto* loader = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
        return loader ? loader->property("item").value<QObject*>() : nullptr;
    }
    // Read from the view and not from the app, so that comparing it with
    // `content().folderEditor()` shows whether the view was handed the current model.
    [[nodiscard]] QObject* sheetEditor(const char* sheet) const
    {
        const QObject* view = sheetView(window().rootObject(), sheet);
        return view ? view->property("editor").value<QObject*>() : nullptr;
    }

    // The click goes to the window at the target's centre, not to the item itself, so anything
    // lying on top would take it, as with a real mouse. The target must not be null.
    void click(const QQuickItem* target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Writes nothing unless the environment variable names a directory. That directory must exist
    // already, since saving an image does not create one.
    void screenshot(const QString& name) const
    {
        const QString directory = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
        if (!directory.isEmpty())
            window().grabWindow().save(directory + QLatin1Char('/') + name);
    }

    const QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
    QStringList warnings;
    TestDesktop desktop;
    // Made as the app starts, after the file is written; the app goes first.
    AppStoreApplicationSearch appStore;
    SharedStore sharedStore;
    // Optional so that it can be made after the file is written, and so that a test can end it and
    // build another over changed files.
    std::optional<FolderStore> store;
    std::unique_ptr<QuilloApp> app;
};

} // namespace

// Goes both ways: clicks on the tab buttons must change the model's `currentTab`, and a change of
// the model must move the buttons and pages.
TEST_F(AppViewTest, TwoTabsWithTheirLabelsAndTheHomeScreenFirst)
{
    QQuickItem* folders = item("tab-0");
    QQuickItem* help = item("tab-1");
    ASSERT_TRUE(folders && help);
    EXPECT_EQ(item("tabBar")->property("count").toInt(), 2);
    EXPECT_EQ(accessibleName(folders), QStringLiteral("文件夹"));
    EXPECT_EQ(accessibleName(help), QStringLiteral("使用帮助"));
    EXPECT_TRUE(folders->property("checked").toBool());
    EXPECT_TRUE(shows("homeStack"));
    EXPECT_FALSE(shows("helpStack"));
    EXPECT_TRUE(shows("homeScroll"));

    const QImage picture = window().grabWindow();
    // The grabbed picture is measured in device pixels, the phone size in logical ones: a pixel
    // ratio of 2 doubles both sides.
    EXPECT_EQ(picture.size(), QSize(AppWindow::phoneWidth, AppWindow::phoneHeight) * window().devicePixelRatio());
    // Tells a page that was really drawn from a blank or flat picture, which would have the right
    // size too.
    EXPECT_GT(colourCount(picture), 8);
    EXPECT_EQ(window().title(), QStringLiteral("澄屿"));
    screenshot(QStringLiteral("app-home.png"));

    click(help);
    EXPECT_EQ(app->content().currentTab(), 1);
    EXPECT_TRUE(shows("helpStack"));
    EXPECT_FALSE(shows("homeStack"));
    EXPECT_TRUE(shows("helpScroll"));
    screenshot(QStringLiteral("app-help.png"));

    click(folders);
    EXPECT_EQ(app->content().currentTab(), 0);
    EXPECT_TRUE(shows("homeStack"));

    // The model leads after clicks too.
    app->content().setCurrentTab(1);
    // A click sets `checked` from inside the button, which can cut a QML binding that goes one
    // way. The clicks above come first so that this shows the buttons still following the model.
    EXPECT_TRUE(help->property("checked").toBool());
    EXPECT_TRUE(shows("helpStack"));
}

TEST_F(AppViewTest, AMissingFolderShowsThePageThatClosesLikeASheet)
{
    // A fresh id that no stored folder has; the slot in the link must not matter when the folder
    // itself is missing.
    const QUuid gone = QUuid::createUuid();
    app->openURL(configureLink(gone, QStringLiteral("/2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("missingFolderSheet"); }));
    EXPECT_TRUE(shows("missingFolderPage"));
    EXPECT_NE(visibleText(QStringLiteral("文件夹不存在")), nullptr);
    EXPECT_NE(visibleText(QStringLiteral("这个文件夹可能已经被删除了。")), nullptr);
    EXPECT_FALSE(opened("configureEditorSheet"));
    screenshot(QStringLiteral("missing-folder.png"));

    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed("missingFolderSheet"); }));
    // Closing the sheet has to clear the request in the store as well, or the two would disagree
    // about whether something is being asked for.
    EXPECT_FALSE(app->store().configureRequest());

    // A tap on the dimmed strip above the sheet closes it too.
    app->openURL(configureLink(gone));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("missingFolderSheet"); }));
    // Half way across and 4 pixels below the window's top edge, which is above where the sheet
    // begins.
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(AppWindow::phoneWidth / 2, 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed("missingFolderSheet"); }));
    EXPECT_FALSE(app->store().configureRequest());

    // Closed by the person, then asked for again at once: the new request stays.
    app->openURL(configureLink(gone));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("missingFolderSheet"); }));
    QTest::keyClick(&window(), Qt::Key_Escape);
    // Checked without a wait: the request is gone as soon as the sheet starts to close. The next
    // link therefore arrives during the way down, and the end of that movement must not clear the
    // new request.
    EXPECT_FALSE(app->store().configureRequest()) << "closing";
    app->openURL(configureLink(gone));
    ASSERT_TRUE(QTest::qWaitFor([&] { return atRest("missingFolderSheet"); }));
    EXPECT_TRUE(opened("missingFolderSheet"));
    EXPECT_TRUE(app->store().configureRequest());
}

TEST_F(AppViewTest, ARequestOpensTheFolderEditorOverTheTabsAndANewOneReplacesIt)
{
    // The help tab is chosen first so that the check below can tell whether the link switched
    // tabs; from the first tab it would prove nothing.
    app->content().setCurrentTab(1);
    app->openURL(configureLink(folder.id, QStringLiteral("/1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("configureEditorSheet"); }));
    // A QPointer becomes null when the editor is deleted. The comparison below then cannot be
    // fooled by a new editor allocated at the old address.
    QPointer<QObject> first = app->content().folderEditor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sheetEditor("configureEditorSheet"), first.data());
    EXPECT_TRUE(shows("helpStack")) << "the tab stays as it was";
    // The view asked for the initial slot: its editor is open on top.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->content().folderEditor()->selectedSlotIndex() == 1; }));
    screenshot(QStringLiteral("configure-editor.png"));

    app->openURL(configureLink(folder.id));
    // Both links name the same folder, so a different model object is the sign that the editor was
    // replaced. The null check keeps the moment between the two views from counting as the new
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return opened("configureEditorSheet") && sheetEditor("configureEditorSheet") != nullptr &&
               sheetEditor("configureEditorSheet") != first.data();
    }));
    EXPECT_EQ(sheetEditor("configureEditorSheet"), app->content().folderEditor());

    // The editor's cancel closes the sheet and clears the request.
    app->content().folderEditor()->cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed("configureEditorSheet"); }));
    EXPECT_FALSE(app->store().configureRequest());

    // A request that comes while the sheet is still going down brings it up again.
    app->openURL(configureLink(folder.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("configureEditorSheet"); }));
    app->content().folderEditor()->cancel();
    app->openURL(configureLink(folder.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return atRest("configureEditorSheet"); }));
    EXPECT_TRUE(opened("configureEditorSheet"));
    EXPECT_EQ(sheetEditor("configureEditorSheet"), app->content().folderEditor());
    EXPECT_TRUE(app->store().configureRequest());
}

// An editor with unsaved edits refuses the close and raises its own discard question. The test
// goes through three holders in turn: the editor a link opened, the slot editor on the home
// screen, and the folder editor below it.
TEST_F(AppViewTest, ClosingTheWindowWithUnsavedEditsAsksFirst)
{
    app->openURL(configureLink(folder.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("configureEditorSheet"); }));
    FolderEditorModel* configured = app->content().folderEditor();
    configured->setName(QStringLiteral("工作 2"));
    // `close` returns false when the window refuses the close event, so this and the visible
    // window together show that nothing was shut.
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(configured->showDiscard());
    configured->discard();
    // Waits until this editor is out of the way, so that the refusals below come from the home
    // screen's editors.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed("configureEditorSheet"); }));

    // The home screen's editor is held the same way; so are the edits of a
    // slot editor on top of it, which the folder has not taken yet.
    app->home().openFolder(0);
    FolderEditorModel* home = app->home().folderEditor();
    ASSERT_NE(home, nullptr);
    home->selectSlot(0);
    SlotEditorModel* slotEditor = home->slotEditor();
    ASSERT_NE(slotEditor, nullptr);
    slotEditor->setDisplayName(QStringLiteral("微信"));
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(slotEditor->showDiscard());
    // The question belongs to the slot editor, which holds the edit; the folder editor must not
    // ask on top of it.
    EXPECT_FALSE(home->showDiscard());

    // With the slot's edit dropped, the new name makes the folder editor the one that holds the
    // window. Once that is discarded too, nothing is left to refuse the close.
    slotEditor->discard();
    home->setName(QStringLiteral("生活"));
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(home->showDiscard());

    home->discard();
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(AppViewTest, ClosingTheWindowEndsTheApp)
{
    // A zero timer fires once `exec` is running. Closing the window before that would be too
    // early, since a quit has no effect on an event loop that has not started.
    QTimer::singleShot(0, &window(), [this] { (void)window().close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // only when it did not end
    // An ordinary quit returns 0 and the fallback timer gives 1, so an app that outlives its
    // window fails here after five seconds instead of hanging.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(window().isVisible());
}

TEST(PhoneWindowSize, FitsTheScreensFreeArea)
{
    // On smaller screens the height leaves 48 pixels free: 740 - 48 = 692 and 768 - 48 = 720. On
    // the large one 1050 - 48 = 1002 is more than the phone's 844, so 844 stays. At 300 × 400 both
    // sides fall below the minimum and 320 × 480 wins. An empty QSize is -1 × -1, which must not
    // be taken for a tiny screen.
    const struct {
        QSize available;
        QSize fitted;
    } rows[] = {
        {{1920, 1050}, {390, 844}}, // a large screen: the phone size
        {{1366, 740}, {390, 692}},  // 1366 × 768 with a panel
        {{1024, 768}, {390, 720}},  // 768 pixels, no panel
        {{300, 400}, {320, 480}},   // never below the minimum
        {{}, {390, 844}},           // no screen known
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.available.width() << "x" << row.available.height());
        EXPECT_EQ(PhoneWindow::fittedSize(row.available), row.fitted);
    }
}

TEST_F(AppViewTest, TheWindowHasAMinimumSizeAndFitsItsScreen)
{
    EXPECT_EQ(window().minimumSize(), PhoneWindow::minimumPhoneSize);
    // Worked out from the screen the window is really on, so the check holds for whatever size the
    // platform reports; the table above pins the numbers.
    EXPECT_EQ(window().size(), PhoneWindow::fittedSize(window().screen()->availableGeometry().size()));
}

TEST_F(AppViewTest, TabsShowKeyboardFocusAndIconButtonsHaveToolTips)
{
    QQuickItem* homeTab = item("tab-0");
    ASSERT_NE(homeTab, nullptr);
    QQuickItem* frame = findItem(homeTab, QStringLiteral("tabFocusFrame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    // Tab moves the focus onto the tab buttons eventually.
    for (int i = 0; i < 30 && !(window().activeFocusItem() &&
                                window().activeFocusItem()->objectName().startsWith(QStringLiteral("tab-")));
         ++i)
        QTest::keyClick(&window(), Qt::Key_Tab);
    // The loop above stops after 30 presses, so a focus chain that misses the tabs ends in a
    // failed check here and not in an endless loop.
    QQuickItem* focused = window().activeFocusItem();
    ASSERT_NE(focused, nullptr);
    ASSERT_TRUE(focused->objectName().startsWith(QStringLiteral("tab-")));
    EXPECT_TRUE(findItem(focused, QStringLiteral("tabFocusFrame"))->isVisible());

    QQuickItem* newFolder = item("newFolderToolButton");
    ASSERT_NE(newFolder, nullptr);
    const QString name = QStringLiteral("新建文件夹");
    // Checked before the pointer moves, so that the hover is what brings the tool tip up.
    EXPECT_FALSE(popupShows(window().contentItem(), name));
    QTest::mouseMove(&window(), newFolder->mapToScene(newFolder->boundingRect().center()).toPoint());
    // Tool tips come after a delay, hence the wait of up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popupShows(window().contentItem(), name); }, 3000));
}

// In the app's window the home screen is laid out at other widths before it
// settles; a wrapping title in a row once kept a narrower width's height.
TEST_F(AppViewTest, TheSharedSpaceWarningsSymbolSitsOnItsTitlesLineSixPointsAboveTheParagraph)
{
    // The app starts again because the groups are emptied first, and the new app and store must
    // find them so from the beginning. The app goes before the store, as in TearDown.
    app.reset();
    store.reset();
    environment.writeGroups({});
    app = std::make_unique<QuilloApp>(desktop.services(store.emplace(sharedStore, &desktop.widgets), appStore));
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QQuickItem* warning = item("sharedSpaceWarning");
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(warning->isVisible());
    // The boxes the layout gave the items, not the extent of their text.
    const auto box = [](const QQuickItem* shown) {
        return shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
    };
    const QQuickItem* titleItem = visibleText(QStringLiteral("桌面暂时读不到文件夹"));
    ASSERT_NE(titleItem, nullptr);
    const QRectF title = box(titleItem);
    const QRectF symbol = box(item("sharedSpaceWarningSymbol"));
    const QRectF paragraph = box(item("sharedSpaceWarningText"));
    EXPECT_EQ(titleItem->property("lineCount").toInt(), 1);
    // A title that kept the height of a narrower, wrapped layout would be taller than its one line
    // needs, about twice as high after two lines. The line count alone would not show that.
    EXPECT_NEAR(title.height(), titleItem->implicitHeight(), 0.5);
    const double firstLine = titleItem->implicitHeight() / std::max(1, titleItem->property("lineCount").toInt());
    EXPECT_NEAR(symbol.center().y(), title.top() + firstLine / 2, 1) << "the symbol on the title's line";
    // Six points separate the symbol from the title across, and the title from the paragraph down;
    // the box then ends 12 below the paragraph.
    EXPECT_NEAR(title.left() - symbol.right(), 6, 0.5);
    EXPECT_NEAR(paragraph.top() - title.bottom(), 6, 0.5);
    EXPECT_NEAR(box(warning).bottom() - paragraph.bottom(), 12, 0.5);
}

// A click on the help tab leaves the keyboard with the tab button; the page
// still scrolls with the keys that read it.
TEST_F(AppViewTest, TheHelpPageScrollsWithTheKeyboardOnceItsTabIsChosen)
{
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down}) {
        SCOPED_TRACE(key);
        // Going back to the first tab makes each round choose the help tab by a fresh click, so
        // the second key starts from the same focus as the first.
        click(item("tab-0"));
        click(item("tab-1"));
        ASSERT_TRUE(shows("helpScroll"));
        // The scroll view's `contentItem` is the Flickable, whose `contentY` is the scroll
        // position.
        QObject* flickable = item("helpScroll")->property("contentItem").value<QObject*>();
        ASSERT_NE(flickable, nullptr);
        // Back to the top, or the scroll left by the first key would let the second one pass
        // without moving anything.
        flickable->setProperty("contentY", 0);
        QTest::keyClick(&window(), key);
        // Read right after the key with no wait, so the page has to move while the key is being
        // handled.
        EXPECT_GT(flickable->property("contentY").toDouble(), 0);
    }
}

namespace {

// Percent-encoding keeps characters that mean something in a query, or are not ASCII, inside the
// name: 晨间 becomes %E6%99%A8%E9%97%B4. The result is plain ASCII, so reading it as Latin-1 loses
// nothing.
QString shortcutLink(const QString& name)
{
    return QStringLiteral("shortcuts://run-shortcut?name=") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// How the person answers the question, and whether the shortcut runs then.
struct Answer {
    // Also the name of the shortcut's file and of the marker it leaves, so it has to be different
    // in each row.
    const char* name;
    // Gets the dialog because a tap has to find its button there; the answers by key ignore it and
    // go to the window.
    std::function<void(QObject& dialog)> give;
    bool runs;
};

} // namespace

// No folder's slot opens these shortcuts: a link from elsewhere asks first,
// once per link, and the next link waits for its turn.
TEST_F(AppViewTest, AShortcutLinkFromElsewhereAsksBeforeItRuns)
{
    const auto button = [](QObject& dialog, const char* name) {
        return dialog.findChild<QQuickItem*>(QLatin1String(name));
    };
    const auto press = [this](Qt::Key key) { return [this, key](QObject&) { QTest::keyClick(&window(), key); }; };
    const auto tap = [this, button](const char* name) {
        return [this, button, name](QObject& dialog) { click(button(dialog, name)); };
    };
    // Return and Enter run the shortcut here, unlike in the discard questions further down, where
    // the default button keeps the edits.
    const Answer answers[] = {
        {"Return", press(Qt::Key_Return), true}, {"Enter", press(Qt::Key_Enter), true},
        {"运行", tap("confirmButton"), true},    {"Escape", press(Qt::Key_Escape), false},
        {"取消", tap("cancelButton"), false},
    };
    // A marker per answer, so that one shortcut's run cannot be taken for another's.
    const auto marker = [&](const Answer& answer) {
        return environment.root() + QStringLiteral("/%1.marker").arg(QString::fromUtf8(answer.name));
    };
    for (const Answer& answer : answers) {
        const QString path = ShortcutFolder::directory() + QLatin1Char('/') + QString::fromUtf8(answer.name);
        // The shortcut is a shell script that does nothing but create its empty marker, which
        // makes the run visible from outside the process. The path is written in the file system's
        // own encoding, as the shell will use it.
        writeFile(path, "#!/bin/sh\n: > '" + QFile::encodeName(marker(answer)) + "'\n");
        // The shortcut has to be executable to be started; this replaces the file's permissions,
        // so read access is named as well.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    // All of them at once, as a page that opens several links would.
    for (const Answer& answer : answers)
        app->openURL(shortcutLink(QString::fromUtf8(answer.name)));

    ShortcutLinkPrompt& prompt = *app->content().shortcutLinkPrompt();
    QObject* dialog = object("shortcutLinkDialog");
    ASSERT_NE(dialog, nullptr);
    // Walks the answers in the order the links were sent, which is the order the questions must
    // come in.
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        const QString sentence =
            QStringLiteral("另一个程序请求运行快捷指令“%1”。\n%2")
                .arg(QString::fromUtf8(answer.name),
                     ShortcutFolder::directory() + QLatin1Char('/') + QString::fromUtf8(answer.name));
        // One dialog serves all the links, so being open is not enough: it may still show the
        // previous question. The sentence names the shortcut and its full path and tells the
        // questions apart.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened("shortcutLinkDialog") && visibleText(sentence); }));
        EXPECT_NE(visibleText(QStringLiteral("运行快捷指令？")), nullptr);
        EXPECT_EQ(button(*dialog, "confirmButton")->property("text").toString(), QStringLiteral("运行"));
        EXPECT_EQ(button(*dialog, "cancelButton")->property("text").toString(), QStringLiteral("取消"));
        if (&answer == &answers[0])
            screenshot(QStringLiteral("shortcut-link.png"));
        answer.give(*dialog);
        // The script runs in a process of its own, so its marker can take a while; up to ten
        // seconds are allowed.
        if (answer.runs)
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker(answer)); }, 10000));
        else
            EXPECT_FALSE(QFileInfo::exists(marker(answer)));
    }
    // With the last link answered nobody is waiting, so the dialog stays down and the prompt has
    // nothing to show.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed("shortcutLinkDialog"); }));
    EXPECT_FALSE(prompt.shown());
}

namespace {

// How the person answers the question a configure link asks over a
// half-edited folder, and whether the link's folder opens then.
struct LinkAnswer {
    const char* name;
    std::function<void(QObject& dialog)> give;
    // False means more than "not opened": the editor, its edit and the request must then all still
    // be those of the first folder.
    bool opens;
};

} // namespace

TEST_F(AppViewTest, AConfigureLinkOverAHalfEditedFolderAsksBeforeItDiscardsAnything)
{
    const QuilloModel other = QuilloModel::blank(QStringLiteral("生活"));
    // Saved through the store the app is using, so the second link leads to a folder that exists
    // and not to the page for a missing one.
    ASSERT_TRUE(store->save(other));
    const auto tap = [this](const char* button) {
        return [this, button](QObject& dialog) { click(dialog.findChild<QQuickItem*>(QLatin1String(button))); };
    };
    const auto press = [this](Qt::Key key) { return [this, key](QObject&) { QTest::keyClick(&window(), key); }; };
    // Giving up the edits takes a click on the confirm button; both keys must keep them, Return
    // because the default button is the way back.
    const LinkAnswer answers[] = {
        {"放弃修改", tap("confirmButton"), true},
        {"继续编辑", tap("cancelButton"), false},
        {"Return", press(Qt::Key_Return), false},
        {"Escape", press(Qt::Key_Escape), false},
    };
    for (const LinkAnswer& answer : answers) {
        SCOPED_TRACE(answer.name);
        app->openURL(configureLink(folder.id));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return opened("configureEditorSheet") && sheetEditor("configureEditorSheet"); }));
        // A QPointer because one of the answers replaces this editor while the round is still
        // going on.
        QPointer<FolderEditorModel> editing = app->content().folderEditor();
        editing->setName(QStringLiteral("工作 2"));

        app->openURL(configureLink(other.id));
        QObject* view = sheetView(window().rootObject(), "configureEditorSheet");
        ASSERT_NE(view, nullptr);
        QObject* dialog = view->findChild<QObject*>(QStringLiteral("discardDialog"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
        EXPECT_NE(visibleText(QStringLiteral("放弃未保存的修改？")), nullptr);
        // Until the question is answered, the sheet must still hold the half-edited model, not one
        // for the link's folder.
        EXPECT_EQ(sheetEditor("configureEditorSheet"), editing.data());
        if (&answer == &answers[0])
            screenshot(QStringLiteral("configure-link-over-edits.png"));

        answer.give(*dialog);
        if (answer.opens) {
            // Waits for the view's own model to change folder. The sheet alone says too little,
            // since it can be open both before and after the swap.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const auto* shown = qobject_cast<FolderEditorModel*>(sheetEditor("configureEditorSheet"));
                return opened("configureEditorSheet") && shown && shown->original().id == other.id;
            }));
            EXPECT_EQ(app->store().configureRequest()->folderID, other.id);
            EXPECT_EQ(app->content().folderEditor()->name(), QStringLiteral("生活"));
            // The store still has the name the file was written with, so 工作 2 was dropped and not
            // saved on the way out.
            EXPECT_EQ(app->store().folder(folder.id)->name, QStringLiteral("工作")) << "nothing saved";
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
            ASSERT_TRUE(QTest::qWaitFor([&] { return atRest("configureEditorSheet"); }));
            EXPECT_TRUE(opened("configureEditorSheet"));
            EXPECT_EQ(sheetEditor("configureEditorSheet"), editing.data());
            EXPECT_EQ(editing->name(), QStringLiteral("工作 2"));
            // The refused link must not stay behind as the request: it names the edited folder
            // again, in step with the sheet.
            EXPECT_EQ(app->store().configureRequest()->folderID, folder.id);
            // Drops the edit so that the round can end without another question.
            editing->discard();
        }
        // Null when the discard above has already ended the editor. Each round has to leave the
        // sheet closed, because the next one opens it afresh.
        if (FolderEditorModel* shown = app->content().folderEditor())
            shown->cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed("configureEditorSheet"); }));
    }
}

namespace {

// A dialog of the editors, how it is brought up, and whether its default
// button accepts it (an alert's one button) or rejects it (the way back of
// a question whose choice is destructive).
struct EditorDialog {
    const char* name;
    // Needed next to the name because both editors have a `discardDialog`; it decides which view
    // is searched.
    bool inSlotEditor;
    bool defaultAccepts;
    std::function<void(FolderEditorModel&)> raise;
    // Reads the model's flag, so the test can see that closing the dialog in the view also reset
    // the model.
    std::function<bool(FolderEditorModel&)> shown;
};

} // namespace

// Return, Enter and Space press the default button, which has the keyboard
// when the dialog opens; Escape goes back.
TEST_F(AppViewTest, EveryEditorDialogAnswersTheKeyboard)
{
    // Fetched anew at each call: the table is built before a slot is selected, so there is no slot
    // editor to keep hold of yet.
    const auto slot = [](FolderEditorModel& editor) { return editor.slotEditor(); };
    // The folder editor's dialogs come first because the slot editor, once opened, stays on top
    // for the remaining rows.
    const EditorDialog dialogs[] = {
        {"discardDialog", false, false,
         [](FolderEditorModel& e) {
             // The edit is what makes `cancel` ask instead of closing at once. The row is raised
             // again for each key, and going back keeps the edit, so it works every time.
             e.setName(QStringLiteral("工作 2"));
             e.cancel();
         },
         [](FolderEditorModel& e) { return e.showDiscard(); }},
        {"deleteDialog", false, false, [](FolderEditorModel& e) { e.setShowDelete(true); },
         [](FolderEditorModel& e) { return e.showDelete(); }},
        {"saveErrorAlert", false, true, [](FolderEditorModel& e) { e.setShowSaveError(true); },
         [](FolderEditorModel& e) { return e.showSaveError(); }},
        {"discardDialog", true, false,
         [slot](FolderEditorModel& e) {
             slot(e)->setDisplayName(QStringLiteral("改"));
             slot(e)->cancel();
         },
         [slot](FolderEditorModel& e) { return slot(e)->showDiscard(); }},
        {"clearDialog", true, false, [slot](FolderEditorModel& e) { slot(e)->setShowClear(true); },
         [slot](FolderEditorModel& e) { return slot(e)->showClear(); }},
        {"launchErrorAlert", true, true, [slot](FolderEditorModel& e) { slot(e)->setShowLaunchError(true); },
         [slot](FolderEditorModel& e) { return slot(e)->showLaunchError(); }},
        {"importErrorAlert", true, true, [slot](FolderEditorModel& e) { slot(e)->setShowImportError(true); },
         [slot](FolderEditorModel& e) { return slot(e)->showImportError(); }},
        {"applicationIconErrorAlert", true, true,
         [slot](FolderEditorModel& e) { slot(e)->setShowApplicationIconError(true); },
         [slot](FolderEditorModel& e) { return slot(e)->showApplicationIconError(); }},
    };
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}, {"Escape", Qt::Key_Escape}};

    app->openURL(configureLink(folder.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("configureEditorSheet") && sheetEditor("configureEditorSheet"); }));
    FolderEditorModel& editor = *app->content().folderEditor();
    QObject* folderView = sheetView(window().rootObject(), "configureEditorSheet");
    for (const EditorDialog& row : dialogs) {
        // Opened once, by the first row that needs it; the wait lets the loader make the view
        // before dialogs are looked up in it.
        if (row.inSlotEditor && !editor.slotEditor()) {
            editor.selectSlot(0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return sheetView(folderView, "slotSheet") != nullptr; }));
        }
        QObject* dialog = row.inSlotEditor
                              ? sheetView(folderView, "slotSheet")->findChild<QObject*>(QLatin1String(row.name))
                              : folderView->findChild<QObject*>(QLatin1String(row.name));
        ASSERT_NE(dialog, nullptr) << row.name;
        for (const auto& [keyName, key] : keys) {
            SCOPED_TRACE(testing::Message()
                         << (row.inSlotEditor ? "slot editor " : "folder editor ") << row.name << ", " << keyName);
            // The signals are named as strings because the dialog is known here just as a QObject.
            // New spies for each key start their counts at 0.
            QSignalSpy accepted(dialog, SIGNAL(accepted()));
            QSignalSpy rejected(dialog, SIGNAL(rejected()));
            row.raise(editor);
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
            QTest::keyClick(&window(), key);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
            // Escape rejects in all rows, the other keys do what the default button does.
            // `saveErrorAlert` with Return gives one accepted and no rejected; with Escape, or for
            // `deleteDialog` with Return, it is the other way round.
            const bool accepts = key != Qt::Key_Escape && row.defaultAccepts;
            EXPECT_EQ(accepted.count(), accepts ? 1 : 0);
            EXPECT_EQ(rejected.count(), accepts ? 0 : 1);
            EXPECT_FALSE(row.shown(editor));
            // Every default leaves the editors as they were.
            EXPECT_FALSE(editor.finished());
            // Matters most for `deleteDialog`, whose default must not have removed the folder.
            EXPECT_TRUE(app->store().folder(folder.id));
            if (row.inSlotEditor) {
                EXPECT_FALSE(editor.slotEditor()->finished());
            }
        }
    }
}

// A shortcut link's question comes up over the editor's: the keyboard is
// the one on top's, then goes back to the one below.
TEST_F(AppViewTest, ReturnAnswersTheQuestionOnTopOnly)
{
    const QString marker = environment.root() + QStringLiteral("/ran.marker");
    const QString path = ShortcutFolder::directory() + QStringLiteral("/晨间");
    writeFile(path, "#!/bin/sh\n: > '" + QFile::encodeName(marker) + "'\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    app->openURL(configureLink(folder.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("configureEditorSheet") && sheetEditor("configureEditorSheet"); }));
    FolderEditorModel& editor = *app->content().folderEditor();
    editor.setName(QStringLiteral("工作 2"));
    // With a changed name, this raises the discard question and leaves the editor open.
    editor.cancel();
    QObject* discard =
        sheetView(window().rootObject(), "configureEditorSheet")->findChild<QObject*>(QStringLiteral("discardDialog"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return discard->property("opened").toBool(); }));

    app->openURL(shortcutLink(QStringLiteral("晨间")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("shortcutLinkDialog"); }));
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed("shortcutLinkDialog"); }));
    // The first Return ran the shortcut but must not have reached the lower question, neither its
    // dialog nor the model's flag.
    EXPECT_TRUE(discard->property("visible").toBool());
    EXPECT_TRUE(editor.showDiscard());

    // No click in between, so this works only if the keyboard went back to the lower dialog by
    // itself when the upper one closed.
    QTest::keyClick(&window(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !discard->property("visible").toBool(); }));
    EXPECT_FALSE(editor.finished()) << "the default keeps editing";
    EXPECT_EQ(editor.name(), QStringLiteral("工作 2"));
}
