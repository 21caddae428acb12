/*
 * Shows the app's QML views in a real window, presses their buttons and keys, and checks what can
 * be seen, what assistive tools are told and what ends up in the model and on disk. Screen loads
 * one view and offers lookups, clicks and pictures. HomeViewTest saves the folders, then makes the
 * store, the model and the Screen, each needing the one before. BackupsViewTest goes on from there
 * to the backups sheet, while the help tests make a Screen without a model. Sheets, dialogs and
 * list items appear over time, so the tests wait for them before acting.
 */
#include "AppQuickEngine.h"
#include "AppStoreApplicationSearch.h"
#include "BackupsModel.h"
#include "FolderEditorModel.h"
#include "FolderStore.h"
#include "FoldersFileWriter.h"
#include "GoldenFile.h"
#include "HelpContent.h"
#include "HomeModel.h"
#include "NamedFolder.h"
#include "QmlWarningRecorder.h"
#include "QuickItems.h"
#include "SharedStore.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QAccessible>
#include <QFile>
#include <QFont>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// In logical pixels; a grabbed picture is larger by the window's device pixel ratio.
constexpr int phoneWidth = 390;
constexpr int phoneHeight = 844;

// One view of the app shown on its own in a phone-sized window, as the app
// prepares its engine (with the photo picker's thumbnails when given `photos`).
class Screen {
public:
    // prepare() needs the view's engine, so `view` has to be declared before m_network: members
    // are initialised in the order of their declaration.
    Screen(const char* module, const char* source, const QVariantMap& properties, const PhotoLibrary* photos = nullptr)
        : m_network(AppQuickEngine::prepare(*view.engine(), photos))
    {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(phoneWidth, phoneHeight);
        // Initial properties are applied while the root object is created, so they have to be set
        // before the source.
        view.setInitialProperties(properties);
        view.setSource(AppQuickEngine::viewURL(QLatin1String(module), QLatin1String(source)));
    }
    // m_network is declared last and so destroyed first, while the engine still lives. Taking the
    // factory away here keeps the engine from holding a pointer to a deleted object.
    ~Screen() { view.engine()->setNetworkAccessManagerFactory(nullptr); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    [[nodiscard]] QString errors() const
    {
        QStringList texts;
        for (const QQmlError& error : view.errors())
            texts.append(error.toString());
        return texts.join(QLatin1Char('\n'));
    }

    // Gives false both when the window does not appear in time and when the QML did not load,
    // which leaves no root object.
    bool show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view) && view.rootObject() != nullptr;
    }

    // Delegates and popups are found through the visual tree.
    [[nodiscard]] QQuickItem* item(const QString& name) const { return findItem(view.contentItem(), name); }
    // False for an item that does not exist as well as for a hidden one. isVisible() also takes
    // the parents into account, so an item inside a hidden panel counts as hidden. Tests that need
    // to tell the two apart ask item() for null.
    [[nodiscard]] bool shows(const QString& name) const
    {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Searches the tree of QObjects instead of the visual one, which also finds a sheet, as a
    // popup is not an item. The view must have loaded, since the root object is used unchecked.
    [[nodiscard]] QObject* object(const char* name) const
    {
        return view.rootObject()->findChild<QObject*>(QLatin1String(name));
    }

    // Presses the middle of the target through the window, so the click goes to whatever lies on
    // top there. The target must not be null and must be inside the window.
    void click(const QQuickItem* target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }

    // The picture is saved under `name` only when QUILLO_SCREENSHOT_DIR is set, and is returned
    // either way, so the checks do not depend on that.
    [[nodiscard]] QImage picture(const char* name)
    {
        const QImage image = view.grabWindow();
        const QString screenshots = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty())
            image.save(screenshots + QLatin1Char('/') + QLatin1String(name));
        return image;
    }

    [[nodiscard]] QString warningText() const { return warnings.join(QLatin1Char('\n')); }

    // The order of these three matters: the recorder writes into the list, and both must exist
    // before the view so that warnings from loading the QML are caught too.
    QStringList warnings;
    WarningRecorder recorder{warnings};
    QQuickView view;

private:
    std::unique_ptr<ArtworkNetworkAccessFactory> m_network;
};

// The marker text keeps an object without an accessible interface apart from one whose name is
// empty.
QString accessibleName(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The first visible item under `under` showing exactly this text.
QQuickItem* itemShowing(QQuickItem* under, const QString& text)
{
    // A hidden item ends the search below it, because its children cannot be seen either.
    if (!under->isVisible())
        return nullptr;
    // An item without a `text` property reads as empty here, so searching for an empty string
    // would match the first visible item.
    if (under->property("text").toString() == text)
        return under;
    for (QQuickItem* child : under->childItems())
        if (QQuickItem* found = itemShowing(child, text))
            return found;
    return nullptr;
}

// Every text the visible tree shows.
QStringList visibleTexts(QQuickItem* under)
{
    QStringList texts;
    if (!under->isVisible())
        return texts;
    const QString text = under->property("text").toString();
    // The text counts only on an item that also has a font, which leaves out items that carry a
    // `text` property without being able to style it. A parent's text comes before its children's,
    // in the order of the tree.
    if (!text.isEmpty() && under->metaObject()->indexOfProperty("font") >= 0)
        texts.append(text);
    for (QQuickItem* child : under->childItems())
        texts.append(visibleTexts(child));
    return texts;
}

// Walks up the class chain, so a control customised in QML is recognised by the Qt class it is
// built on. Names are compared because these classes are declared in Qt's private headers.
bool isControl(const QObject* object)
{
    for (const QMetaObject* type = object->metaObject(); type; type = type->superClass())
        for (const char* control : {"QQuickAbstractButton", "QQuickTextInput", "QQuickTextEdit", "QQuickComboBox",
                                    "QQuickSlider", "QQuickSwitch"})
            if (qstrcmp(type->className(), control) == 0)
                return true;
    return false;
}

// Hidden items are searched as well, and so are the children of a control already found.
QList<QQuickItem*> controlsUnder(QQuickItem* under)
{
    QList<QQuickItem*> found;
    if (isControl(under))
        found.append(under);
    for (QQuickItem* child : under->childItems())
        found.append(controlsUnder(child));
    return found;
}

// One folder for each kind of card: a demo with its own subtitle, one that shows its slot names,
// and one with nothing set.
QList<QuilloModel> threeFolders()
{
    QuilloModel demo = folderNamed(QStringLiteral("演示文件夹"), 5);
    demo.isDemo = true;
    QuilloModel named = folderNamed(QStringLiteral("常用"), 3);
    named.showNames = true;
    return {demo, named, folderNamed(QStringLiteral("空的"), 0)};
}

class HomeViewTest : public WithTestEnvironment {
protected:
    // The graphics API has to be chosen before the first window exists. The software renderer
    // needs no graphics hardware.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void showHome(const QList<QuilloModel>& folders)
    {
        // The file is written first so that the store made next already holds the folders when the
        // model builds its cards. A failed ASSERT leaves this helper only, not the test that
        // called it.
        ASSERT_TRUE(FoldersFileWriter(sharedStore).save(folders));
        store.emplace(sharedStore);
        home.emplace(desktop.services(*store, appStore));
        // The view gets a pointer to the model held in `home`, which therefore must not be
        // replaced while the screen exists.
        screen.emplace("Home", "HomeView.qml", QVariantMap{{QStringLiteral("home"), QVariant::fromValue(&*home)}},
                       &desktop.photos);
        ASSERT_TRUE(screen->errors().isEmpty()) << screen->errors().toStdString();
        ASSERT_TRUE(screen->show());
    }

    // Waits for the editor sheet to finish opening or closing.
    bool sheetSettles(bool open)
    {
        const QObject* sheet = screen->object("editorSheet");
        // `opened` turns true once the opening transition has ended, but turns false as soon as
        // closing starts; the end of closing is seen from `visible` instead. The result is false
        // if the sheet is not found or does not settle in time.
        return sheet && QTest::qWaitFor([&] {
                   return open ? sheet->property("opened").toBool() : !sheet->property("visible").toBool();
               });
    }

    // Destruction runs backwards through these members: the screen goes first, then the model,
    // then the store, so the QML does not outlive what it is bound to.
    TestDesktop desktop;
    AppStoreApplicationSearch appStore;
    SharedStore sharedStore;
    std::optional<FolderStore> store;
    std::optional<HomeModel> home;
    std::optional<Screen> screen;
};

} // namespace

TEST_F(HomeViewTest, WithoutFoldersShowsTheFirstFolderPanel)
{
    showHome({});

    EXPECT_TRUE(screen->shows(QStringLiteral("emptyState")));
    EXPECT_TRUE(screen->shows(QStringLiteral("emptyStateNewFolderButton")));
    EXPECT_TRUE(screen->shows(QStringLiteral("newFolderToolButton")));
    EXPECT_FALSE(screen->shows(QStringLiteral("sharedSpaceWarning")));
    // Null and not just hidden: without folders no card is made at all.
    EXPECT_EQ(screen->item(QStringLiteral("folderCard-0")), nullptr);
    const QStringList texts = visibleTexts(screen->view.contentItem());
    for (const char* text : {"澄屿", "把常用 App 放在一起", "在这里设置打开目标、图标与排布，保存后同步到桌面。",
                             "创建你的第一个文件夹", "选择排布，点格子设置要打开的 App 和图标。", "新建文件夹"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;

    const QImage picture = screen->picture("home-empty.png");
    // grabWindow() gives device pixels, so at a ratio of 2 the picture is 780 by 1688.
    EXPECT_EQ(picture.size(), QSize(phoneWidth, phoneHeight) * screen->view.devicePixelRatio());
    // A rough sign that the screen was painted, since a blank window has a single colour. The
    // other pictures are checked in the same way.
    EXPECT_GT(colourCount(picture), 8);
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

TEST_F(HomeViewTest, ShowsOneCardPerFolderInTheStoresOrder)
{
    showHome(threeFolders());

    EXPECT_FALSE(screen->shows(QStringLiteral("emptyState")));
    EXPECT_TRUE(screen->shows(QStringLiteral("newFolderToolButton")));
    const QList<QuilloModel> folders = store->folders();
    for (int i = 0; i < folders.size(); ++i) {
        QQuickItem* card = screen->item(QStringLiteral("folderCard-%1").arg(i));
        ASSERT_NE(card, nullptr) << i;
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(accessibleName(card), QStringLiteral("编辑文件夹，") + folders[i].name);
        // Looking under the card itself, not the whole window, shows that name and subtitle belong
        // to the right folder.
        const QStringList texts = visibleTexts(card);
        EXPECT_TRUE(texts.contains(folders[i].name)) << i;
        EXPECT_TRUE(texts.contains(FolderCard::subtitle(folders[i]))) << i;
    }
    // Three folders take the rows 0 to 2, so a card 3 would be one too many.
    EXPECT_EQ(screen->item(QStringLiteral("folderCard-3")), nullptr);
    QQuickItem* preview = screen->item(QStringLiteral("cardPreview"));
    ASSERT_NE(preview, nullptr);
    // The model tests lay out their previews at this same 158 by 158, so the two have to change
    // together.
    EXPECT_EQ(preview->width(), 158);
    EXPECT_EQ(preview->height(), 158);

    const QImage picture = screen->picture("home-folders.png");
    EXPECT_GT(colourCount(picture), 8);
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

// The cards below the first screenful are made after the first frame; every
// card still shows its folder once the window is on screen.
TEST_F(HomeViewTest, EveryCardShowsItsFolderOnceTheWindowIsOnScreen)
{
    // Nine folders with 0 to 8 configured slots, so each card has its own name and its own count
    // to get wrong.
    QList<QuilloModel> folders;
    for (int i = 0; i < 9; ++i)
        folders.append(folderNamed(QStringLiteral("文件夹 %1").arg(i + 1), i));
    showHome(folders);

    for (int i = 0; i < folders.size(); ++i) {
        QQuickItem* card = screen->item(QStringLiteral("folderCard-%1").arg(i));
        ASSERT_NE(card, nullptr) << i;
        // The card item may be there before its contents, so the name is waited for. The subtitle
        // is then expected without another wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return visibleTexts(card).contains(folders[i].name); })) << i;
        EXPECT_TRUE(visibleTexts(card).contains(FolderCard::subtitle(folders[i]))) << i;
    }
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

// A long list makes the cards it shows and those a few screens around
// them; the last folder's card comes once the list is scrolled to it.
TEST_F(HomeViewTest, MakesTheCardsOfALongListAsTheyComeIntoView)
{
    QList<QuilloModel> folders;
    for (int i = 0; i < 200; ++i)
        folders.append(folderNamed(QStringLiteral("文件夹 %1").arg(i + 1), i % 9));
    showHome(folders);
    const QString last = QStringLiteral("folderCard-%1").arg(folders.size() - 1);
    // The last of the 200 cards must not exist yet; otherwise the list would be making all of them
    // at the start.
    EXPECT_EQ(screen->item(last), nullptr);

    // The cards' heights are known as they are made: the end moves on while
    // the list goes there.
    QQuickItem* card = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Runs again on each poll, with events handled in between, and the card is looked up
        // afresh each time because it may not have been made yet.
        QMetaObject::invokeMethod(screen->object("homeScroll"), "positionViewAtEnd");
        card = screen->item(last);
        return card && card->isVisible() && visibleTexts(card).contains(folders.last().name);
    }));
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

// Tab goes through every card of a long list, each one coming into view.
TEST_F(HomeViewTest, TabReachesEveryCardOfALongListAndShowsIt)
{
    QList<QuilloModel> folders;
    for (int i = 0; i < 120; ++i)
        folders.append(folderNamed(QStringLiteral("文件夹 %1").arg(i + 1), i % 9));
    showHome(folders);
    QQuickItem* first = screen->item(QStringLiteral("folderCard-0"));
    ASSERT_NE(first, nullptr);
    // Starts on the first card as if Tab had led there, so that 119 more presses should visit the
    // other cards in order.
    first->forceActiveFocus(Qt::TabFocusReason);
    const QQuickItem* list = screen->item(QStringLiteral("homeScroll"));
    ASSERT_NE(list, nullptr);
    for (int i = 1; i < folders.size(); ++i) {
        // The list makes the cards beyond the view while it idles, as
        // between a person's key presses.
        const QString next = QStringLiteral("folderCard-%1").arg(i);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->item(next) != nullptr; })) << i;
        QTest::keyClick(&screen->view, Qt::Key_Tab);
        const QQuickItem* focused = screen->view.activeFocusItem();
        // These are ASSERTs because one lost step would make all the following ones fail as well.
        ASSERT_NE(focused, nullptr) << i;
        ASSERT_EQ(focused->objectName(), next);
        // In view from its top; near the end of the list the view may not
        // yet know how far the last cards reach.
        const auto shown = [&] {
            // The card's rectangle in the list's own coordinates. Its top must lie within the
            // list, and its first 100 pixels, or all of a shorter card, must fit above the bottom.
            // In a list 700 high, a card 190 high passes at 600 and fails at 601.
            const QRectF on = focused->mapRectToItem(list, QRectF(0, 0, focused->width(), focused->height()));
            return on.top() >= 0 && on.top() + std::min(on.height(), 100.0) <= list->height();
        };
        EXPECT_TRUE(QTest::qWaitFor(shown)) << i;
    }
}

TEST_F(HomeViewTest, EmojiInNamesAreDrawnInColour)
{
    // No slot is set, so the name is what brings emoji to this card.
    showHome({folderNamed(QStringLiteral("😀🍎"), 0)});
    QQuickItem* name = itemShowing(screen->view.contentItem(), QStringLiteral("😀🍎"));
    ASSERT_NE(name, nullptr);
    const QImage picture = screen->view.grabWindow();
    // Rounded outward to whole pixels, so that the edges of the glyphs are included.
    const QRect area = name->mapRectToScene(name->boundingRect()).toAlignedRect();
    int coloured = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The loop counts in logical pixels and the picture is in device pixels, hence the
            // factor. A pixel counts when saturation and brightness are both above 100 of 255;
            // black, white and grey have a saturation of 0, so emoji drawn in plain text colour
            // add nothing.
            const QColor c = picture.pixelColor(QPoint(x, y) * screen->view.devicePixelRatio());
            coloured += c.hsvSaturation() > 100 && c.value() > 100;
        }
    // More than a few stray pixels are required.
    EXPECT_GT(coloured, 20) << "the emoji are not drawn in colour";
}

TEST_F(HomeViewTest, WarnsWhileTheWidgetCannotSeeTheFolders)
{
    // The group is taken away before the model is made, so the warning is there from the first
    // frame.
    environment.writeGroups({});
    showHome(threeFolders().mid(0, 1));

    EXPECT_TRUE(screen->shows(QStringLiteral("sharedSpaceWarning")));
    const QStringList texts = visibleTexts(screen->item(QStringLiteral("sharedSpaceWarning")));
    EXPECT_TRUE(texts.contains(QStringLiteral("桌面暂时读不到文件夹")));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "图标和配置可保存在本 App，但 App 包的 Entitlements.plist 没有列出 App "
        "群组，文件夹存在小组件读不到的私有目录。请重新安装 Quillo 软件包，或使用随软件包安装的 Quillo.app。")));
    // The warning comes in addition to the cards and does not replace them.
    EXPECT_TRUE(screen->shows(QStringLiteral("folderCard-0")));
    EXPECT_GT(colourCount(screen->picture("home-warning.png")), 8);

    // With the group back, refresh() makes the model read it again, and the panel has to hide at
    // once, without a wait.
    environment.writeGroups({QStringLiteral("group.com.tovren.quillo")});
    home->refresh();
    EXPECT_FALSE(screen->shows(QStringLiteral("sharedSpaceWarning")));
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

// After a save that kept the file it replaced, the notice says where the copy
// is and how to read it, until it is dismissed.
TEST_F(HomeViewTest, TellsWhereAKeptCopyIsUntilDismissed)
{
    // Only the folder 常用 is used.
    showHome(threeFolders().mid(1, 1));
    EXPECT_FALSE(screen->shows(QStringLiteral("keptCopyNotice")));
    // A second writer changes the file without the store reading it, so the save below replaces
    // unread data and has to keep a copy.
    ASSERT_TRUE(FoldersFileWriter(sharedStore).save({folderNamed(QStringLiteral("别人写的"), 2)}));

    ASSERT_TRUE(store->save(folderNamed(QStringLiteral("新"), 1)));

    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shows(QStringLiteral("keptCopyNotice")); }));
    const QStringList texts = visibleTexts(screen->item(QStringLiteral("keptCopyNotice")));
    EXPECT_TRUE(texts.contains(QStringLiteral("已保留一份旧的文件夹数据")));
    EXPECT_TRUE(texts.contains(QStringLiteral("保存时替换了一份本 App 未读入的文件夹数据，原文件已留在下面的位置，"
                                              "它是纯文本 JSON 文件，可用文本编辑器打开，或运行 quillo-tool check "
                                              "加这个路径查看。")));
    ASSERT_FALSE(home->keptCopyPath().isEmpty());
    // The label must show the path exactly as the model gives it, so that the person can copy it
    // into the command the text names.
    EXPECT_EQ(screen->item(QStringLiteral("keptCopyPath"))->property("text").toString(), home->keptCopyPath());
    EXPECT_TRUE(texts.contains(QStringLiteral("知道了")));
    EXPECT_GT(colourCount(screen->picture("home-kept-copy.png")), 8);

    screen->click(screen->item(QStringLiteral("keptCopyDismissButton")));
    // The notice goes from the screen and from the model, and the card stays.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->shows(QStringLiteral("keptCopyNotice")); }));
    EXPECT_FALSE(home->showsKeptCopyNotice());
    EXPECT_TRUE(screen->shows(QStringLiteral("folderCard-0")));
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

// Pressed with the pointer, or through its accessible action as a screen
// reader presses it.
enum class Press { click, accessibleAction };

// Two buttons and two ways to press them make four tests.
class HomeViewNewFolderTest : public HomeViewTest,
                              public ::testing::WithParamInterface<std::tuple<const char*, Press>> {};

TEST_P(HomeViewNewFolderTest, OpensTheEditorOnANewFolder)
{
    showHome({});
    QQuickItem* button = screen->item(QLatin1String(std::get<0>(GetParam())));
    ASSERT_NE(button, nullptr);
    // Both buttons do the same thing and must carry the same name for a screen reader.
    EXPECT_EQ(accessibleName(button), QStringLiteral("新建文件夹"));

    if (std::get<1>(GetParam()) == Press::click) {
        screen->click(button);
    } else {
        // This path sends no mouse event, so it shows that the button works without a pointer.
        // Both checks for null come first because either interface may be missing.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    ASSERT_TRUE(home->editorRequest());
    EXPECT_TRUE(home->editorRequest()->isNew);
    EXPECT_EQ(home->editorRequest()->folder.name, QStringLiteral("新文件夹"));
    ASSERT_TRUE(sheetSettles(true));
    QObject* sheet = screen->object("editorSheet");
    // The sheet's content item holds the view it loaded in its `item` property. Following that
    // chain shows that the sheet edits the very model that `home` created, not another one.
    const auto* loaded = sheet->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(loaded, nullptr);
    QQuickItem* editorView = loaded->property("item").value<QQuickItem*>();
    ASSERT_NE(editorView, nullptr);
    EXPECT_EQ(editorView->property("editor").value<QObject*>(), home->folderEditor());

    // Cancelled through the model and not with a button: the sheet has to close because the
    // request is gone.
    home->folderEditor()->cancel();
    EXPECT_TRUE(sheetSettles(false));
    EXPECT_TRUE(store->folders().isEmpty());
    EXPECT_TRUE(screen->shows(QStringLiteral("emptyState")));
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Buttons, HomeViewNewFolderTest,
                         ::testing::Combine(::testing::Values("emptyStateNewFolderButton", "newFolderToolButton"),
                                            ::testing::Values(Press::click, Press::accessibleAction)),
                         [](const auto& row) {
                             // Gives names such as newFolderToolButtonClicked, made of letters
                             // alone as googletest requires.
                             return std::string(std::get<0>(row.param)) +
                                    (std::get<1>(row.param) == Press::click ? "Clicked" : "PressedByAction");
                         });

TEST_F(HomeViewTest, ACardOpensItsFolder)
{
    showHome(threeFolders());
    QQuickItem* card = screen->item(QStringLiteral("folderCard-1"));
    ASSERT_NE(card, nullptr);

    // Row 1 and not row 0, so that a card which opened the first folder regardless would be
    // noticed.
    screen->click(card);

    ASSERT_TRUE(home->editorRequest());
    EXPECT_FALSE(home->editorRequest()->isNew);
    EXPECT_EQ(home->editorRequest()->folder, store->folders()[1]);
    // The sheet must be fully open before Escape is sent, or the key might not reach it.
    EXPECT_TRUE(sheetSettles(true));

    QTest::keyClick(&screen->view, Qt::Key_Escape);
    EXPECT_FALSE(home->editorRequest()); // nothing changed, so Escape closes it
    EXPECT_TRUE(sheetSettles(false));
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The backups screen, opened with the clock button of the home screen: two
// saves after the first leave two versions of the folders file.
class BackupsViewTest : public HomeViewTest {
protected:
    // The first save has no file to replace. The second replaces 工作 and the third replaces 工作 and
    // 家, which leaves two versions to restore.
    void openBackups()
    {
        showHome({folderNamed(QStringLiteral("工作"), 5)});
        ASSERT_TRUE(store->save(folderNamed(QStringLiteral("家"), 3)));
        ASSERT_TRUE(store->save(folderNamed(QStringLiteral("学校"), 1)));
        screen->click(screen->item(QStringLiteral("backupsToolButton")));
        ASSERT_NE(home->backups(), nullptr);
        ASSERT_TRUE(backupsSettle(true));
        // The sheet can be open before its list is filled. The button with index 1 belongs to the
        // second version, so once it shows, both are listed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shows(QStringLiteral("versionButton-1")); }));
        ASSERT_EQ(namesOnDisk(), (QStringList{QStringLiteral("工作"), QStringLiteral("家"), QStringLiteral("学校")}));
    }

    bool backupsSettle(bool open)
    {
        const QObject* sheet = screen->object("backupsSheet");
        return sheet && QTest::qWaitFor([&] {
                   // As for the editor sheet: `opened` marks the end of opening and `visible` the
                   // end of closing.
                   return open ? sheet->property("opened").toBool() : !sheet->property("visible").toBool();
               });
    }

    // Empty when nothing has the keyboard, and also when the item that has it carries no name.
    [[nodiscard]] QString focused() const
    {
        const QQuickItem* item = screen->view.activeFocusItem();
        return item ? item->objectName() : QString();
    }

    // Waits for the dialog named `name` to finish opening, its button with the keyboard.
    bool dialogOpens(const char* name)
    {
        QObject* dialog = nullptr;
        // The dialog is looked up again on each poll, as it may not exist at first. Waiting for a
        // named item with the keyboard matters because the tests go on by pressing Return.
        return QTest::qWaitFor([&] {
            const QList<QObject*> found = screen->view.contentItem()->findChildren<QObject*>(QLatin1String(name));
            dialog = found.isEmpty() ? nullptr : found.first();
            return dialog && dialog->property("opened").toBool() && !focused().isEmpty();
        });
    }

    // Does not wait. It goes by `visible`, so a dialog still fading out counts as open.
    bool dialogOpen(const char* name) const
    {
        const QList<QObject*> found = screen->view.contentItem()->findChildren<QObject*>(QLatin1String(name));
        return !found.isEmpty() && found.first()->property("visible").toBool();
    }

    // The folder names of the folders file as it is on disk.
    [[nodiscard]] QStringList namesOnDisk()
    {
        // Read through SharedStore and not from the FolderStore in use, so the tests see what was
        // really written.
        QStringList names;
        for (const QuilloModel& folder : sharedStore.loadFolders())
            names.append(folder.name);
        return names;
    }

    // Receives the exported file, outside the app's own data, and is removed with the fixture.
    QTemporaryDir elsewhere;
};

TEST_F(BackupsViewTest, TabReachesAVersionAndReturnRestoresItAfterAsking)
{
    openBackups();
    EXPECT_GT(colourCount(screen->picture("backups.png")), 8);
    EXPECT_EQ(focused(), QStringLiteral("backupsDoneButton"));

    // The order a person meets with Tab from the done button: export all, one button per folder,
    // import, then the versions, newest first.
    const QStringList order{QStringLiteral("exportAllButton"),      QStringLiteral("exportFolderButton-0"),
                            QStringLiteral("exportFolderButton-1"), QStringLiteral("exportFolderButton-2"),
                            QStringLiteral("importButton"),         QStringLiteral("versionButton-0")};
    for (const QString& next : order) {
        QTest::keyClick(&screen->view, Qt::Key_Tab);
        EXPECT_EQ(focused(), next);
    }
    ASSERT_EQ(focused(), QStringLiteral("versionButton-0"));
    // The newest version is the one the last save replaced.
    ASSERT_EQ(store->backups().size(), 2);
    // What the file holds after the third save; the version at index 0 holds just the first two of
    // these names.
    const QStringList now{QStringLiteral("工作"), QStringLiteral("家"), QStringLiteral("学校")};

    // The first Return only asks. The file must stay as it is until the second one answers the
    // question.
    QTest::keyClick(&screen->view, Qt::Key_Return);
    ASSERT_TRUE(home->backups()->asks());
    ASSERT_TRUE(dialogOpens("backupsQuestion"));
    EXPECT_EQ(focused(), QStringLiteral("confirmButton"));
    EXPECT_EQ(namesOnDisk(), now) << "nothing before the answer";

    QTest::keyClick(&screen->view, Qt::Key_Return);
    // Restoring version 0 undoes the last save: 学校 goes, 工作 and 家 stay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return namesOnDisk() == now.mid(0, 2); }))
        << namesOnDisk().join(QLatin1Char(',')).toStdString();
    ASSERT_TRUE(dialogOpens("backupsNotice"));
    EXPECT_EQ(home->backups()->noticeTitle(), QStringLiteral("已恢复"));
    // Return also closes the notice, so the whole path can be done from the keyboard.
    QTest::keyClick(&screen->view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogOpen("backupsNotice"); }));
    EXPECT_FALSE(home->backups()->showsNotice());
    // The folders the restore replaced are a version of their own now.
    EXPECT_EQ(store->backups().size(), 3);
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

TEST_F(BackupsViewTest, EscapeAndDoneClose)
{
    // Both ways run in one window, so the second round also shows that the sheet can be opened
    // again after it was closed.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "done button");
        // `home` is empty until openBackups() has run, which makes this true in the first round
        // only.
        if (!home)
            openBackups();
        else {
            screen->click(screen->item(QStringLiteral("backupsToolButton")));
            ASSERT_TRUE(backupsSettle(true));
        }
        if (escape)
            QTest::keyClick(&screen->view, Qt::Key_Escape);
        else
            screen->click(screen->item(QStringLiteral("backupsDoneButton")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return home->backups() == nullptr; }));
        EXPECT_TRUE(backupsSettle(false));
        // Closing must leave the three folders alone.
        EXPECT_EQ(namesOnDisk().size(), 3);
    }
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

// Each button asks the file chooser, and what the person picks is written or read.
struct ChooserRow {
    const char* button;
    // True for a button that writes a file and so asks where to save; false for the one that asks
    // for a file to open.
    bool saves;
    const char* suggestedName;
    friend void PrintTo(const ChooserRow& row, std::ostream* out) { *out << row.button; }
};

class BackupsViewChooserTest : public BackupsViewTest, public ::testing::WithParamInterface<ChooserRow> {};

TEST_P(BackupsViewChooserTest, AsksTheFileChooser)
{
    openBackups();
    const ChooserRow row = GetParam();

    screen->click(screen->item(QLatin1String(row.button)));

    // The chooser answers later, not within the click, so the request is waited for. No answer was
    // set, which the app sees as a cancelled choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.files.answered == 1; }));
    const QList<FileChooser::Request>& asked = row.saves ? desktop.files.saved : desktop.files.opened;
    ASSERT_EQ(asked.size(), 1);
    // The other kind of request must not have been made as well.
    EXPECT_TRUE((row.saves ? desktop.files.opened : desktop.files.saved).isEmpty());
    EXPECT_EQ(asked.first().pattern, QStringLiteral("*.quillo"));
    EXPECT_EQ(asked.first().suggestedName, QString::fromUtf8(row.suggestedName));
    EXPECT_FALSE(home->backups()->asks()) << "the person cancelled";
    EXPECT_FALSE(home->backups()->showsNotice());
}

// Exporting one folder suggests that folder's name: index 2 is 学校, the last one saved. Importing
// has no name to suggest.
INSTANTIATE_TEST_SUITE_P(Buttons, BackupsViewChooserTest,
                         ::testing::Values(ChooserRow{"exportAllButton", true, "澄屿文件夹.quillo"},
                                           ChooserRow{"exportFolderButton-2", true, "学校.quillo"},
                                           ChooserRow{"importButton", false, ""}),
                         [](const auto& row) {
                             std::string name = row.param.button;
                             // A hyphen is not allowed in a test name, so this gives
                             // exportFolderButton2.
                             std::erase(name, '-');
                             return name;
                         });

// A file exported with one button comes back in with the other, after asking.
TEST_F(BackupsViewTest, AnExportedFileImportsAfterAsking)
{
    openBackups();
    // The chooser gives this one path to both requests, so the file that is exported is the file
    // that is then imported.
    desktop.files.answer = elsewhere.filePath(QStringLiteral("全部.quillo"));

    screen->click(screen->item(QStringLiteral("exportAllButton")));
    ASSERT_TRUE(dialogOpens("backupsNotice"));
    EXPECT_EQ(home->backups()->noticeTitle(), QStringLiteral("已导出"));
    EXPECT_TRUE(QFile::exists(*desktop.files.answer));
    QTest::keyClick(&screen->view, Qt::Key_Return);
    // The notice has to be gone before the next click, or it would lie over the import button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogOpen("backupsNotice"); }));

    screen->click(screen->item(QStringLiteral("importButton")));
    ASSERT_TRUE(dialogOpens("backupsQuestion"));
    EXPECT_EQ(home->backups()->questionTitle(), QStringLiteral("导入 3 个文件夹？"));
    // The file as it is while the question is open: still three folders.
    const QStringList before = namesOnDisk();
    ASSERT_EQ(before.size(), 3) << "nothing before the answer";
    QTest::keyClick(&screen->view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return namesOnDisk().size() == 6; }));
    // The names appear twice in the same order, so an imported folder is added even when one with
    // its name exists, and the old ones are neither replaced nor moved.
    EXPECT_EQ(namesOnDisk(), before + before) << "added after the folders there are";
    EXPECT_TRUE(screen->warnings.isEmpty()) << screen->warningText().toStdString();
}

class HelpViewTest : public WithTestEnvironment {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

TEST_F(HelpViewTest, ShowsTheWholePageAndNoControls)
{
    // The help page takes no properties, so no model or store is needed.
    Screen screen("Help", "HelpView.qml", {});
    ASSERT_TRUE(screen.errors().isEmpty()) << screen.errors().toStdString();
    ASSERT_TRUE(screen.show());

    const QStringList texts = visibleTexts(screen.view.contentItem());
    // The page's title comes first, then each header with its paragraphs. The lists are compared
    // as a whole, so a text too many fails just like a missing one.
    QStringList expected{QStringLiteral("添加与使用")};
    for (const HelpSection& section : HelpContent::sections()) {
        expected.append(section.header);
        for (const HelpParagraph& paragraph : section.paragraphs)
            expected.append(paragraph.text);
    }
    EXPECT_EQ(texts, expected);
    // The page is for reading only. The search includes hidden items, so a control that is merely
    // out of sight fails too.
    EXPECT_TRUE(controlsUnder(screen.view.contentItem()).isEmpty());
    for (const HelpSection& section : HelpContent::sections())
        for (const HelpParagraph& paragraph : section.paragraphs) {
            const QQuickItem* label = itemShowing(screen.view.contentItem(), paragraph.text);
            ASSERT_NE(label, nullptr) << paragraph.text.toStdString();
            const bool footnote = paragraph.footnote();
            // Footnotes are set in 13 pixels and body text in 17, so the paragraph's style has to
            // reach the font.
            EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), footnote ? 13 : 17)
                << paragraph.text.toStdString();
        }

    const QObject* scroll = screen.object("helpScroll");
    ASSERT_NE(scroll, nullptr);
    // The scroll position belongs to the flickable inside the scroll view, not to the view itself.
    const auto* flick = scroll->property("contentItem").value<QObject*>();
    ASSERT_NE(flick, nullptr);
    EXPECT_EQ(flick->property("contentY").toDouble(), 0);
    // The page must be longer than the window, or there would be nothing to scroll.
    EXPECT_GT(flick->property("contentHeight").toDouble(), phoneHeight);

    const QImage picture = screen.picture("help.png");
    EXPECT_GT(colourCount(picture), 8);
    // The whole first screen of the page, pixel for pixel.
    EXPECT_TRUE(GoldenFile::matchesImage(picture, QStringLiteral("help/help-page.png")));
    EXPECT_TRUE(screen.warnings.isEmpty()) << screen.warningText().toStdString();
}

// Each key is judged by the position before and after it. The keys work without a click first,
// because the scroll view must have the focus from the start.
TEST_F(HelpViewTest, ScrollsWithTheKeyboard)
{
    Screen screen("Help", "HelpView.qml", {});
    ASSERT_TRUE(screen.show());
    auto* scroll = qobject_cast<QQuickItem*>(screen.object("helpScroll"));
    ASSERT_NE(scroll, nullptr);
    const auto* flick = scroll->property("contentItem").value<QObject*>();
    const auto y = [&] { return flick->property("contentY").toDouble(); };
    // The furthest the page can scroll: a content height of 2000 in a window of 844 would end at
    // 1156.
    const double bottom = flick->property("contentHeight").toDouble() - flick->property("height").toDouble();
    EXPECT_TRUE(scroll->hasActiveFocus());
    // The order of the rows is part of the test, as each starts where the last one stopped. Up
    // needs the room that Down and Page Down made, and Page Up needs to come after End.
    const struct {
        Qt::Key key;
        std::function<bool(double before, double after)> moved;
    } rows[] = {
        {Qt::Key_Down, [](double b, double a) { return a > b; }},
        {Qt::Key_PageDown, [](double b, double a) { return a > b + 200; }},
        {Qt::Key_Up, [](double b, double a) { return a < b; }},
        {Qt::Key_End, [bottom](double, double a) { return std::abs(a - bottom) < 1; }},
        {Qt::Key_PageUp, [](double b, double a) { return a < b - 200; }},
        {Qt::Key_Home, [](double, double a) { return a == 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const double before = y();
        QTest::keyClick(&screen.view, row.key);
        // The position is read right after the key press, so the scrolling has to be done by then;
        // a slow animation would fail here.
        EXPECT_TRUE(row.moved(before, y())) << before << " -> " << y();
    }
}
