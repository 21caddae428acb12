/*
 * Shows the picker in a real QQuickWindow with Qt's software renderer and checks it through the
 * item tree, simulated input and grabbed pictures. Items are looked up by object name, so the
 * strings here must agree with those in the QML. The fake search answers at once, so starting one
 * fills the model before the next statement runs. A test picks the graphics API before it builds a
 * window, and waits for the window to be exposed before it clicks or measures.
 */
#include "ApplicationCatalog.h"
#include "ApplicationPickerWindow.h"
#include "DesktopFakes.h"
#include "InstalledApplicationEntries.h"
#include "QuickItems.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

namespace {

// Calls `done` before search() returns and ignores name, country and cancellation. `answer` must
// therefore be filled before the search starts.
class AnsweringSearch : public ApplicationSearching {
public:
    QList<ApplicationCatalogEntry> answer;
    void search(const QString&, const QString&, const Cancellation&, std::function<void(Answer)> done) override
    {
        done(answer);
    }
};

ApplicationCatalogEntry entry(const QString& id, const QString& name, const QString& category)
{
    ApplicationCatalogEntry e;
    e.bundleIdentifier = id;
    e.name = name;
    e.category = category;
    return e;
}

// The first two entries share a heading and the other two have one each. The badge test relies on
// this when it counts rows: three in the grid, four in the list.
QList<ApplicationCatalogEntry> catalog()
{
    return {entry(QStringLiteral("com.tencent.WeChat"), QStringLiteral("微信"), QStringLiteral("社交通讯")),
            entry(QStringLiteral("com.qq.QQ"), QStringLiteral("QQ"), QStringLiteral("社交通讯")),
            entry(QStringLiteral("com.spotify.Client"), QStringLiteral("Spotify"), QStringLiteral("音乐视频")),
            entry(QStringLiteral("org.libreoffice.LibreOffice"), QStringLiteral("LibreOffice"),
                  QStringLiteral("办公工具"))};
}

// A small icon theme in the private data home: one scalable icon, red on
// its left half and blue on its right, so a blurred edge shows.
constexpr const char* iconName = "org.example.Split";

// Goes under the test's own XDG_DATA_HOME. The theme's range of 8 to 1024 covers the sizes the
// tests ask for: 44, 88 and 240.
void writeIconTheme(const TestEnvironment& environment)
{
    const QString theme = environment.root() + QStringLiteral("/XDG_DATA_HOME/icons/hicolor");
    writeFile(theme + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
              "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=1024\nType=Scalable\n");
    // The drawing is two units wide with one unit per colour, so at an even pixel size the colours
    // meet exactly on a pixel edge: at 44 wide, between columns 21 and 22.
    writeFile(theme + QStringLiteral("/scalable/apps/") + QLatin1String(iconName) + QStringLiteral(".svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2" width="2" height="2">)"
              R"(<rect width="1" height="2" fill="#ff0000"/><rect x="1" width="1" height="2" fill="#0000ff"/></svg>)");
}

// Whether a visible item under `item` shows `text`.
bool showsText(const QQuickItem* item, const QString& text)
{
    // The text must match in full. An item without a `text` property reads as an empty string, so
    // this is of use only for texts that are not empty.
    if (item->isVisible() && item->property("text").toString() == text)
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](const QQuickItem* child) { return showsText(child, text); });
}

// One icon is in the test's theme and the other is not, so the installed page is also drawn with a
// cell whose icon cannot be found.
QList<ApplicationCatalogEntry> installed()
{
    ApplicationCatalogEntry split = entry(QStringLiteral("desktop.split"), QStringLiteral("分屏"), QString());
    split.installedIcon = QString::fromLatin1(iconName);
    ApplicationCatalogEntry plain = entry(QStringLiteral("org.example.Plain"), QStringLiteral("无图标"), QString());
    plain.installedIcon = QStringLiteral("no-such-icon-q16");
    return {split, plain};
}

// `name` serves both as the test's name and as part of the screenshot's file name.
struct Shown {
    const char* name;
    ApplicationPickerModel::Source source;
    bool list;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// struct's raw bytes.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.name;
}

class ApplicationPickerViewTest : public WithTestEnvironment, public ::testing::WithParamInterface<Shown> {
protected:
    // Qt takes the graphics API for the whole process and wants it set before the first window
    // draws, so this runs once, ahead of the suite's cases.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

} // namespace

TEST_P(ApplicationPickerViewTest, RendersEachSourceInEachLayout)
{
    AnsweringSearch search;
    FakeURLOpener opener;
    // Has to be set before startSearch() below, which reads the answer immediately.
    search.answer = catalog().mid(0, 3);
    // Written before the model and the window exist, so the theme is already in place when a cell
    // asks for its icon.
    writeIconTheme(environment);
    ApplicationPickerModel model(installed(), catalog(), search, opener, UserDefaults::standard(), {});
    // The grid is the default, so a single toggle gives the list.
    if (GetParam().list)
        model.toggleLayout();
    model.setSource(GetParam().source);
    if (GetParam().source == ApplicationPickerModel::store) {
        model.setSource(ApplicationPickerModel::store);
        model.setQuery(QStringLiteral("微信"));
        model.startSearch();
    }

    // Declared after the model, so it is destroyed before it.
    ApplicationPickerWindow window(model);
    // Errors in the QML are reported first; otherwise a broken page would show up only as a null
    // root object.
    ASSERT_TRUE(window.errors().isEmpty()) << window.errors().first().toString().toStdString();
    ASSERT_NE(window.rootObject(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto* layoutButton = window.rootObject()->findChild<QQuickItem*>(QStringLiteral("layoutButton"));
    ASSERT_NE(layoutButton, nullptr);
    EXPECT_TRUE(layoutButton->isVisible());
    // Each source has a list of its own. Finding it is not enough, since findChild also returns
    // hidden items, so its visibility is checked as well.
    const char* shownList = GetParam().source == ApplicationPickerModel::store     ? "storeResults"
                            : GetParam().source == ApplicationPickerModel::bundled ? "catalogList"
                                                                                   : "installedList";
    const auto* list = window.rootObject()->findChild<QQuickItem*>(QLatin1String(shownList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());

    const QImage picture = window.grabWindow();
    // The window is measured in points and the grabbed picture in device pixels: at a ratio of 2
    // the picture is twice as wide and twice as high.
    EXPECT_EQ(picture.size(), QSize(ApplicationPickerWindow::phoneWidth, ApplicationPickerWindow::phoneHeight) *
                                  window.devicePixelRatio());
    // A page left blank would have hardly any colours, so this catches a window that opened but
    // drew nothing useful.
    EXPECT_GT(colourCount(picture), 8);
    // Pictures are saved only when the variable is set, and the result of saving does not affect
    // the test.
    const QString screenshots = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
    if (!screenshots.isEmpty())
        picture.save(screenshots + QStringLiteral("/picker-%1.png").arg(QLatin1String(GetParam().name)));
}

// Three sources in two layouts give six cases.
INSTANTIATE_TEST_SUITE_P(Views, ApplicationPickerViewTest,
                         ::testing::Values(Shown{"installed-grid", ApplicationPickerModel::installed, false},
                                           Shown{"installed-list", ApplicationPickerModel::installed, true},
                                           Shown{"catalog-grid", ApplicationPickerModel::bundled, false},
                                           Shown{"catalog-list", ApplicationPickerModel::bundled, true},
                                           Shown{"store-grid", ApplicationPickerModel::store, false},
                                           Shown{"store-list", ApplicationPickerModel::store, true}),
                         [](const auto& shown) {
                             // GoogleTest allows no dashes in test names, so `installed-grid`
                             // becomes `installed_grid` here while the screenshot keeps the dash.
                             std::string name = shown.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Has no set-up for the suite, so the tests on it choose the software renderer themselves and can
// also be run singly.
class ApplicationPickerViewBehaviourTest : public WithTestEnvironment {};

TEST_F(ApplicationPickerViewBehaviourTest, LargeTextHidesTheLayoutButtonAndCancelCloses)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    AnsweringSearch search;
    FakeURLOpener opener;
    int selections = 0;
    ApplicationPickerModel model({}, catalog(), search, opener, UserDefaults::standard(),
                                 [&](const ApplicationCatalogEntry&) { ++selections; });
    ApplicationPickerWindow window(model);
    // Set once the window exists, so the page has to follow the change and not just read the value
    // while loading.
    model.setAccessibilityTextSize(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.rootObject()->findChild<QQuickItem*>(QStringLiteral("layoutButton"))->isVisible());

    // Emits the button's signal by name, without a pointer. On the same thread the handlers run
    // before the call returns, so the window can be checked on the next line.
    QMetaObject::invokeMethod(window.rootObject()->findChild<QObject*>(QStringLiteral("cancelButton")), "clicked");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(selections, 0);
}

TEST_F(ApplicationPickerViewBehaviourTest, TheInstalledPageSaysItIsReadingUntilTheApplicationsArrive)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    AnsweringSearch search;
    FakeURLOpener opener;
    ApplicationPickerModel model({}, catalog(), search, opener, UserDefaults::standard(), {});
    // Tells "not read yet" from "nothing installed". Both have an empty list, but while waiting
    // the page must not claim that nothing matches.
    model.awaitInstalled();
    ApplicationPickerWindow window(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto visible = [&](const char* name) {
        return window.rootObject()->findChild<QQuickItem*>(QLatin1String(name))->isVisible();
    };
    EXPECT_TRUE(visible("installedLoading"));
    EXPECT_FALSE(visible("installedList"));
    EXPECT_FALSE(showsText(window.contentItem(), QStringLiteral("没有匹配的本机应用")));
    EXPECT_TRUE(showsText(window.contentItem(), QStringLiteral("正在读取本机应用…")));

    // The list arrives while the window is open, and the page has to change over without being
    // built again.
    model.showInstalled(installed());
    EXPECT_FALSE(visible("installedLoading"));
    EXPECT_TRUE(visible("installedList"));
}

TEST_F(ApplicationPickerViewBehaviourTest, BuildsOnlyTheResultsInView)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    AnsweringSearch search;
    FakeURLOpener opener;
    // Far more results than the window can show at once, so the number of cells built tells
    // whether the list creates them on demand.
    for (int i = 0; i < 400; ++i)
        search.answer.append(entry(QStringLiteral("com.example.app%1").arg(i), QStringLiteral("应用 %1").arg(i),
                                   QStringLiteral("工具")));
    ApplicationPickerModel model({}, catalog(), search, opener, UserDefaults::standard(), {});
    model.setSource(ApplicationPickerModel::store);
    model.setQuery(QStringLiteral("应用"));
    model.startSearch();
    ApplicationPickerWindow window(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Delegates are found through the visual tree; they have no QObject parent.
    const std::function<int(const QQuickItem*)> cells = [&](const QQuickItem* item) {
        // Counts the item itself and then its children. The lambda calls itself, which is why it
        // is held in a std::function with a written-out type.
        int built = item->objectName() == QLatin1String("resultCell") && item->isVisible() ? 1 : 0;
        for (const QQuickItem* child : item->childItems())
            built += cells(child);
        return built;
    };
    const int built = cells(window.contentItem());
    // Guards the next check: if no cell were found by that name, a count of 0 would pass the upper
    // limit unnoticed.
    EXPECT_GT(built, 0);
    // A loose limit that leaves room for cells built just outside the view; building all results
    // would give about 400.
    EXPECT_LT(built, 100);
}

TEST_F(ApplicationPickerViewBehaviourTest, DrawsInstalledIconsFromTheThemeAtTheirSize)
{
    writeIconTheme(environment);
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // Rendered from the SVG at each size: the halves meet without a blend.
    for (const int side : {44, 88, 240}) {
        SCOPED_TRACE(side);
        const QImage drawn = InstalledApplicationEntries::draw(QString::fromLatin1(iconName), QSize(side, side));
        ASSERT_EQ(drawn.size(), QSize(side, side));
        // For a side of 44 these are columns 21 and 22. A bitmap scaled from another size would
        // mix the two colours here.
        EXPECT_EQ(drawn.pixel(side / 2 - 1, side / 2), red);
        EXPECT_EQ(drawn.pixel(side / 2, side / 2), blue);
    }
    // The picture for import is 240 pixels square, so the colours meet between columns 119 and
    // 120. The pixels are taken from the top and bottom rows, which also shows that the drawing
    // reaches both edges.
    const auto png = InstalledApplicationEntries::importedPNG(QString::fromLatin1(iconName));
    ASSERT_TRUE(png);
    const QImage imported = QImage::fromData(*png, "PNG");
    ASSERT_EQ(imported.size(), QSize(240, 240));
    EXPECT_EQ(imported.pixel(119, 0), red);
    EXPECT_EQ(imported.pixel(120, 239), blue);
    // An icon that the theme lacks gives a null image and no PNG, so callers can tell that there
    // is nothing to draw.
    EXPECT_TRUE(InstalledApplicationEntries::draw(QStringLiteral("no-such-icon-q16"), QSize(44, 44)).isNull());
    EXPECT_FALSE(InstalledApplicationEntries::importedPNG(QStringLiteral("no-such-icon-q16")));

    // The picker's first page shows the icon, crisp, in its cell.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    AnsweringSearch search;
    FakeURLOpener opener;
    ApplicationPickerModel model(installed(), catalog(), search, opener, UserDefaults::standard(), {});
    ApplicationPickerWindow window(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Looks for a pure red pixel directly left of a pure blue one. An icon drawn at one size and
    // then stretched would have mixed colours between them, and no such pair.
    const auto sharpEdge = [&] {
        const QImage picture = window.grabWindow();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x + 1 < picture.width(); ++x)
                if (picture.pixel(x, y) == red && picture.pixel(x + 1, y) == blue)
                    return true;
        return false;
    };
    // Polled with a fresh grab each time, because the icon may appear later than the first frame.
    EXPECT_TRUE(QTest::qWaitFor(sharpEdge));
}

namespace {

// A picker window with its model, counting the choices it reports.
struct Picker {
    // The callback captures `this`, so a Picker has to stay where it was built. The store's answer
    // is set in the body, which is early enough because no search starts until a test asks for
    // one.
    explicit Picker(QList<ApplicationCatalogEntry> entries, QList<ApplicationCatalogEntry> storeAnswer = {})
        : model({}, std::move(entries), search, opener, UserDefaults::standard(),
                [this](const ApplicationCatalogEntry&) { ++selections; }),
          window(model)
    {
        // These cases are the catalog's page and the store's.
        model.setSource(ApplicationPickerModel::bundled);
        search.answer = std::move(storeAnswer);
    }

    bool show()
    {
        // True only if the window is on screen and its QML has a root object, so after asserting
        // it a test can go on to items and clicks.
        window.show();
        return QTest::qWaitForWindowExposed(&window) && window.rootObject();
    }
    // Searches from the window's content item, so that cells made by a list and the items of an
    // open menu can be reached like fixed controls.
    [[nodiscard]] QQuickItem* item(const QString& name) const { return findItem(window.contentItem(), name); }
    // Scene coordinates are the window's own coordinates, which is what the QTest mouse functions
    // expect.
    [[nodiscard]] QPoint centreOf(const QQuickItem* target) const
    {
        return target->mapToScene(target->boundingRect().center()).toPoint();
    }

    // The order matters: the model's initialiser uses the fakes and the window's uses the model.
    // Destruction runs the other way, so the window goes first and the fakes outlive both.
    AnsweringSearch search;
    FakeURLOpener opener;
    int selections = 0;
    ApplicationPickerModel model;
    ApplicationPickerWindow window;
};

// Takes the entry by value, so the caller's copy keeps having no page. The address is the one the
// opener is later expected to receive.
ApplicationCatalogEntry withStorePage(ApplicationCatalogEntry entry)
{
    entry.storeURL = QUrl(QStringLiteral("https://apps.example.com/app/id1"));
    return entry;
}

} // namespace

TEST_F(ApplicationPickerViewBehaviourTest, ARightClickOrLongPressNeverChooses)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Each gesture is tried with and without a store page, since only an entry with a page has a
    // menu to show.
    const struct {
        const char* name;
        bool storePage;
        bool longPress;
    } rows[] = {{"right click, store page", true, false},
                {"right click, no store page", false, false},
                {"long press, store page", true, true},
                {"long press, no store page", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ApplicationCatalogEntry first = catalog().first();
        if (row.storePage)
            first = withStorePage(first);
        // A new picker for each row, so the number of choices and the opener's record start empty.
        Picker picker({first});
        ASSERT_TRUE(picker.show());
        QQuickItem* cell = picker.item(QStringLiteral("resultCell"));
        ASSERT_NE(cell, nullptr);
        const QPoint at = picker.centreOf(cell);
        if (row.longPress) {
            // The signal belongs to a QML type that is known here only as a QQuickItem, so it is
            // named as a string. The spy is made before the press so the signal cannot be missed.
            QSignalSpy held(cell, SIGNAL(pressAndHold()));
            QTest::mousePress(&picker.window, Qt::LeftButton, {}, at);
            // The button stays down until the hold is reported. The release that follows must not
            // count as a click, which the check on `selections` would show.
            ASSERT_TRUE(held.wait(10000));
            QTest::mouseRelease(&picker.window, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(&picker.window, Qt::RightButton, {}, at);
        }
        EXPECT_EQ(picker.selections, 0);
        EXPECT_TRUE(picker.window.isVisible());
        // The menu's item may not exist at all or may exist but be hidden; either way no menu is
        // showing.
        QQuickItem* storeItem = picker.item(QStringLiteral("storePageItem"));
        const bool menuShown = storeItem && storeItem->isVisible();
        EXPECT_EQ(menuShown, row.storePage);
        if (!menuShown)
            continue;
        const QObject* menu = storeItem->property("menu").value<QObject*>();
        ASSERT_NE(menu, nullptr);
        // `opened` becomes true only when the popup has finished opening, so the click below does
        // not land on a menu still on its way in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
        QTest::mouseClick(&picker.window, Qt::LeftButton, {}, picker.centreOf(storeItem));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.opener.requested.isEmpty(); }));
        EXPECT_EQ(picker.opener.requested, QStringList{QStringLiteral("https://apps.example.com/app/id1")});
        // Opening the page from the menu is not a choice either.
        EXPECT_EQ(picker.selections, 0);
    }
}

TEST_F(ApplicationPickerViewBehaviourTest, GridNamesTakeTwoLinesAndEndWithAnEllipsis)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    ApplicationCatalogEntry longName = catalog().first();
    // Long enough to overflow two lines of a grid cell, so the text has to be cut.
    longName.name = QStringLiteral("一个名字非常非常非常非常非常非常长的应用程序");
    Picker picker({longName});
    ASSERT_TRUE(picker.show());
    QQuickItem* name = picker.item(QStringLiteral("resultName"));
    ASSERT_NE(name, nullptr);
    // Two lines together with `truncated` mean that the name used the space it may have and was
    // then shortened.
    EXPECT_EQ(name->property("lineCount").toInt(), 2);
    EXPECT_TRUE(name->property("truncated").toBool());
    const QQuickItem* cell = picker.item(QStringLiteral("resultCell"));
    // The name's lower edge is converted to the cell's coordinates first; two lines must still end
    // inside the cell.
    EXPECT_LE(name->mapRectToItem(cell, name->boundingRect()).bottom(), cell->height());
}

TEST_F(ApplicationPickerViewBehaviourTest, IconsHaveRoundedCorners)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The shipped catalog: its icons are pictures that fill their square.
    const ShippedBundle shipped;
    const QList<ApplicationCatalogEntry> entries = ApplicationCatalog::load(shipped.bundle()).mid(0, 3);
    ASSERT_EQ(entries.size(), 3);
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "list" : "grid");
        Picker picker(entries);
        if (list)
            picker.model.toggleLayout();
        ASSERT_TRUE(picker.show());
        QQuickItem* icon = picker.item(QStringLiteral("catalogIcon"));
        ASSERT_NE(icon, nullptr);
        // Until the icon reports that it is ready, a grab could catch the cell without its picture
        // and the corner checks would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return icon->property("ready").toBool(); }));
        const QImage picture = picker.window.grabWindow();
        const double ratio = picker.window.devicePixelRatio();
        const QRectF square = icon->mapRectToScene(icon->boundingRect());
        const QColor behind = icon->property("behind").value<QColor>();
        // Turns a position in points into a device pixel. Rounding down picks the pixel that
        // contains it: 0.5 is pixel 0 at a ratio of 1 and pixel 1 at a ratio of 2.
        const auto pixel = [&](QPointF at) {
            return picture.pixelColor(int(std::floor(at.x() * ratio)), int(std::floor(at.y() * ratio)));
        };
        // Radius 10: the pixel 1.5 points in from a corner along its diagonal
        // lies outside the arc (12 from its centre), the one 4.5 in inside (7.8).
        const QPointF corners[] = {square.topLeft(), square.topRight(), square.bottomLeft(), square.bottomRight()};
        for (const QPointF corner : corners) {
            // One step towards the centre on both axes: (1, 1) from the top left, (-1, -1) from
            // the bottom right. Half a step from a corner lies inside the square, so one formula
            // serves all four.
            const QPointF inwards((corner.x() < square.center().x() ? 1 : -1),
                                  (corner.y() < square.center().y() ? 1 : -1));
            SCOPED_TRACE(testing::Message() << corner.x() << ", " << corner.y());
            EXPECT_EQ(pixel(corner + inwards * 0.5), behind);
            EXPECT_EQ(pixel(corner + inwards * 1.5), behind);
            EXPECT_NE(pixel(corner + inwards * 4.5), behind);
        }
        // The middle of the top, left and right edges must show the picture. This tells rounded
        // corners from an icon that is merely drawn smaller than its square.
        EXPECT_NE(pixel(QPointF(square.center().x(), square.top() + 0.5)), behind);
        EXPECT_NE(pixel(QPointF(square.left() + 0.5, square.center().y())), behind);
        EXPECT_NE(pixel(QPointF(square.right() - 0.5, square.center().y())), behind);
    }
}

TEST_F(ApplicationPickerViewBehaviourTest, KeepsItsMarginsWhenTheQueryChanges)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Picker picker(catalog());
    ASSERT_TRUE(picker.show());
    QQuickItem* selector = picker.item(QStringLiteral("sourceSelector"));
    QQuickItem* list = picker.item(QStringLiteral("catalogList"));
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(list, nullptr);
    // The selector's buttons fill it, 8 points below the bar.
    const QQuickItem* button = findItem(selector, QStringLiteral("sourceButton"));
    ASSERT_NE(button, nullptr);
    // Gathers the selector's top, the button's top, whether the button ends inside the selector,
    // and the list's scroll position, so one comparison covers them all.
    const auto margins = [&] {
        const QRectF shown = selector->mapRectToScene(selector->boundingRect());
        const QRectF pressed = button->mapRectToScene(button->boundingRect());
        return std::make_tuple(shown.top(), pressed.top(), pressed.bottom() <= shown.bottom(),
                               list->property("contentY").toDouble());
    };
    const auto before = margins();
    EXPECT_EQ(std::get<0>(before), std::get<1>(before));
    EXPECT_TRUE(std::get<2>(before));
    // A list at rest with a top margin has a negative scroll position: -16 means 16 points of
    // space above the first line. Coming back at 0 would mean that the space was lost.
    EXPECT_EQ(std::get<3>(before), -16);
    // Made before the query changes, so the frame that follows them cannot slip past.
    QSignalSpy drawn(&picker.window, &QQuickWindow::frameSwapped);
    // The query goes to `q` and back to empty. The results change twice and end as they began, so
    // the measurements must be the same too.
    picker.model.setQuery(QStringLiteral("q"));
    picker.model.setQuery(QString());
    // Laid out anew before the frame is drawn.
    ASSERT_TRUE(drawn.wait(10000));
    EXPECT_EQ(margins(), before);
}

TEST_F(ApplicationPickerViewBehaviourTest, IconOnlyButtonsShowTheirNamesAsToolTips)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The layout button is tried by pointer and by keyboard, because a tool tip shown only on
    // hover would never reach someone using the keyboard.
    const struct {
        const char* button;
        const char* tip;
        bool byKeyboard;
    } rows[] = {
        {"layoutButton", "切换到列表", false},
        {"clearSearchButton", "清除搜索", false},
        {"layoutButton", "切换到列表", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.button << (row.byKeyboard ? " by keyboard" : " by pointer"));
        Picker picker(catalog());
        // Gives the clear button something to clear.
        picker.model.setQuery(QStringLiteral("q"));
        ASSERT_TRUE(picker.show());
        QQuickItem* button = picker.item(QString::fromLatin1(row.button));
        ASSERT_NE(button, nullptr);
        const QString tip = QString::fromUtf8(row.tip);
        // Checked first, as a tip already showing would let the wait below succeed without pointer
        // or focus.
        EXPECT_FALSE(popupShows(picker.window.contentItem(), tip));
        if (row.byKeyboard)
            button->forceActiveFocus(Qt::TabFocusReason);
        else
            QTest::mouseMove(&picker.window, picker.centreOf(button));
        // Tool tips may appear after a delay, so this keeps looking for up to three seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return popupShows(picker.window.contentItem(), tip); }, 3000));
    }
}

TEST_F(ApplicationPickerViewBehaviourTest, TheCellAndTheFieldWithTheKeyboardShowIt)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Picker picker(catalog());
    ASSERT_TRUE(picker.show());
    QQuickItem* search = picker.item(QStringLiteral("searchField"));
    ASSERT_NE(search, nullptr);
    QQuickItem* clicked = picker.item(QStringLiteral("resultCell"));
    ASSERT_NE(clicked, nullptr);
    // The reason given for the focus decides about the ring: the same cell that shows none after a
    // mouse reason shows one when reached by Tab.
    clicked->forceActiveFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(showsFocusRing(clicked)) << "a click shows no ring";
    EXPECT_FALSE(showsFocusRing(search));
    search->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(showsFocusRing(search));
    // Tab goes on from the field to the results; the cell it lands on shows it.
    QQuickItem* cell = nullptr;
    // The number of controls between the field and the results is left open. The limit of 10
    // presses ends the loop if Tab never reaches a cell.
    for (int press = 0; press < 10 && !cell; ++press) {
        QTest::keyClick(&picker.window, Qt::Key_Tab);
        QQuickItem* focused = picker.window.activeFocusItem();
        if (focused && focused->objectName() == QLatin1String("resultCell"))
            cell = focused;
    }
    ASSERT_NE(cell, nullptr);
    // The ring has to move with the focus, so the field must lose it when the cell gets it.
    EXPECT_FALSE(showsFocusRing(search));
    EXPECT_TRUE(showsFocusRing(cell));
}

TEST_F(ApplicationPickerViewBehaviourTest, EscapeCancels)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Picker picker(catalog());
    ASSERT_TRUE(picker.show());
    // Sent to the window without focusing a control first, so Escape must work right after
    // opening.
    QTest::keyClick(&picker.window, Qt::Key_Escape);
    EXPECT_FALSE(picker.window.isVisible());
    EXPECT_EQ(picker.selections, 0);
}

// The list shows each region by its name and hands the store its code.
TEST_F(ApplicationPickerViewBehaviourTest, TheRegionListNamesTheRegionsAndSetsTheStoresCountry)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Picker picker(catalog());
    // The region list belongs to the store's page, so the source is switched before the window is
    // shown.
    picker.model.setSource(ApplicationPickerModel::store);
    ASSERT_TRUE(picker.show());
    QQuickItem* box = picker.item(QStringLiteral("regionPicker"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->property("currentText").toString(), QStringLiteral("中国大陆"));

    box->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&picker.window, Qt::Key_Space);
    const QObject* list = box->property("popup").value<QObject*>();
    // Keys sent before the list is open could go to the closed box, so the test waits for
    // `opened`.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }));
    // One step down from the current region must reach `us`, so this depends on that region coming
    // straight after `cn`.
    QTest::keyClick(&picker.window, Qt::Key_Down);
    QTest::keyClick(&picker.window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.model.country() == QLatin1String("us"); }))
        << picker.model.country().toStdString();
    EXPECT_EQ(box->property("currentText").toString(), QStringLiteral("美国"));
}

TEST_F(ApplicationPickerViewBehaviourTest, NamesAndCategoriesAreNeverReadAsMarkup)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // A bold tag and an image that points to a local file: a text item that detects markup would
    // format the first and try to load the second.
    const QString markup = QStringLiteral("<b>x</b><img src='file:///etc/hostname'>");
    ApplicationCatalogEntry entry = catalog().first();
    entry.name = markup;
    entry.category = QStringLiteral("社交通讯");
    // The store's copy also has a page, so the cell is tested in the form that offers a link.
    ApplicationCatalogEntry store = withStorePage(catalog().at(1));
    store.name = markup;
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list);
        Picker picker({entry}, {store});
        if (list)
            picker.model.toggleLayout();
        ASSERT_TRUE(picker.show());
        EXPECT_EQ(textsReadAsMarkup(picker.window.contentItem(), QStringLiteral("<b>")), QStringList());
        picker.model.setSource(ApplicationPickerModel::store);
        picker.model.setQuery(QStringLiteral("x"));
        picker.model.startSearch();
        // The answer is in the model at once, but the view may need a moment to swap pages, so the
        // texts are read only after the results are visible.
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.item(QStringLiteral("storeResults"))->isVisible(); }));
        EXPECT_EQ(textsReadAsMarkup(picker.window.contentItem(), QStringLiteral("<b>")), QStringList());
    }
}

// The "已安装" badge takes no room of its own: a cell with it is as high as
// the others of its row, and the badge stays inside it, clear of the name.
TEST_F(ApplicationPickerViewBehaviourTest, TheInstalledBadgeMakesNoCellTallerThanItsRow)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The same identifier as the catalog's first entry, which is what earns the badge. The
    // category is cleared because installed entries have none.
    ApplicationCatalogEntry weChat = catalog().first();
    weChat.category.clear();
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "list" : "grid");
        AnsweringSearch search;
        FakeURLOpener opener;
        ApplicationPickerModel model({weChat}, catalog(), search, opener, UserDefaults::standard(), {});
        model.setSource(ApplicationPickerModel::bundled);
        if (list)
            model.toggleLayout();
        ApplicationPickerWindow window(model);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString screenshots = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
        if (!screenshots.isEmpty())
            window.grabWindow().save(screenshots + (list ? QStringLiteral("/picker-installed-badge-list.png")
                                                         : QStringLiteral("/picker-installed-badge-grid.png")));

        QList<const QQuickItem*> cells;
        // Walks the visual tree, where the list's cells are, and keeps only visible ones, so
        // hidden pages add nothing.
        const std::function<void(const QQuickItem*)> collect = [&](const QQuickItem* item) {
            if (item->objectName() == QLatin1String("resultCell") && item->isVisible())
                cells.append(item);
            for (const QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(window.contentItem());
        // The few entries fit in the window together, so each must have a cell; one that was not
        // built would escape the height check.
        ASSERT_EQ(cells.size(), catalog().size());
        // Keyed by the top edge in the scene, so cells side by side fall under one key and the
        // number of keys is the number of rows.
        QMap<double, QList<double>> heightsByRow;
        int badges = 0;
        for (const QQuickItem* cell : cells) {
            const QRectF box = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
            heightsByRow[box.top()].append(box.height());
            const QQuickItem* badge = nullptr;
            // Leaves `badge` null for a cell without a visible badge; such a cell adds its height
            // and skips the position checks.
            const std::function<void(const QQuickItem*)> findBadge = [&](const QQuickItem* item) {
                if (item->objectName() == QLatin1String("installedBadge") && item->isVisible())
                    badge = item;
                for (const QQuickItem* child : item->childItems())
                    findBadge(child);
            };
            findBadge(cell);
            if (!badge)
                continue;
            ++badges;
            EXPECT_EQ(cell->property("text").toString(), QStringLiteral("微信"));
            const QRectF shown = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
            EXPECT_TRUE(box.contains(shown)) << "the badge inside its cell";
            // The const_cast is there only because findItem takes a non-const item; the cell is
            // not changed.
            const QQuickItem* name = findItem(const_cast<QQuickItem*>(cell), QStringLiteral("resultName"));
            ASSERT_NE(name, nullptr);
            const QRectF named = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
            // Rectangles that merely touch do not intersect, so the badge may sit right against
            // the name.
            EXPECT_FALSE(shown.intersects(named)) << "the badge clear of the name";
        }
        // Without this count the loop could skip every cell and the badge checks would pass
        // without having run.
        EXPECT_EQ(badges, 1);
        // 社交通讯 holds 微信 and QQ side by side in the grid, one row each in the list.
        EXPECT_EQ(heightsByRow.size(), list ? 4 : 3);
        std::vector<double> heights;
        // Joins the rows into one list, so the comparison covers the whole page and not just cells
        // in the same row.
        for (const QList<double>& row : heightsByRow)
            heights.insert(heights.end(), row.begin(), row.end());
        EXPECT_THAT(heights, ::testing::Each(heights.front())) << "every cell as high as the others";
    }
}
