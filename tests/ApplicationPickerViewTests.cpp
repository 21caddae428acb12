#include "ApplicationPickerWindow.h"
#include "InstalledApplicationEntries.h"
#include "TestEnvironment.h"
#include "TestFakes.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace {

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

void writeIconTheme(const TestEnvironment& environment)
{
    const QString theme = environment.root() + QStringLiteral("/XDG_DATA_HOME/icons/hicolor");
    writeFile(theme + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
              "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=1024\nType=Scalable\n");
    writeFile(theme + QStringLiteral("/scalable/apps/") + QLatin1String(iconName) + QStringLiteral(".svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2" width="2" height="2">)"
              R"(<rect width="1" height="2" fill="#ff0000"/><rect x="1" width="1" height="2" fill="#0000ff"/></svg>)");
}

QList<ApplicationCatalogEntry> installed()
{
    ApplicationCatalogEntry split = entry(QStringLiteral("desktop.split"), QStringLiteral("分屏"), QString());
    split.installedIcon = QString::fromLatin1(iconName);
    ApplicationCatalogEntry plain = entry(QStringLiteral("org.example.Plain"), QStringLiteral("无图标"), QString());
    plain.installedIcon = QStringLiteral("no-such-icon-q16");
    return {split, plain};
}

struct Shown {
    const char* name;
    ApplicationPickerModel::Source source;
    bool list;
};

class ApplicationPickerViewTest : public WithTestEnvironment, public ::testing::WithParamInterface<Shown> {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

} // namespace

TEST_P(ApplicationPickerViewTest, RendersEachSourceInEachLayout)
{
    AnsweringSearch search;
    search.answer = catalog().mid(0, 3);
    writeIconTheme(environment);
    ApplicationPickerModel model(installed(), catalog(), search, UserDefaults::standard(), {});
    if (GetParam().list)
        model.toggleLayout();
    model.setSource(GetParam().source);
    if (GetParam().source == ApplicationPickerModel::store) {
        model.setSource(ApplicationPickerModel::store);
        model.setQuery(QStringLiteral("微信"));
        model.startSearch();
    }

    ApplicationPickerWindow window(model);
    ASSERT_TRUE(window.errors().isEmpty()) << window.errors().first().toString().toStdString();
    ASSERT_NE(window.rootObject(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto* layoutButton = window.rootObject()->findChild<QQuickItem*>(QStringLiteral("layoutButton"));
    ASSERT_NE(layoutButton, nullptr);
    EXPECT_TRUE(layoutButton->isVisible());
    const char* shownList = GetParam().source == ApplicationPickerModel::store     ? "storeResults"
                            : GetParam().source == ApplicationPickerModel::bundled ? "catalogList"
                                                                                   : "installedList";
    const auto* list = window.rootObject()->findChild<QQuickItem*>(QLatin1String(shownList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());

    const QImage picture = window.grabWindow();
    EXPECT_EQ(picture.size(), QSize(ApplicationPickerWindow::phoneWidth, ApplicationPickerWindow::phoneHeight) *
                                  window.devicePixelRatio());
    EXPECT_GT(colourCount(picture), 8);
    const QString screenshots = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
    if (!screenshots.isEmpty())
        picture.save(screenshots + QStringLiteral("/picker-%1.png").arg(QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Views, ApplicationPickerViewTest,
                         ::testing::Values(Shown{"installed-grid", ApplicationPickerModel::installed, false},
                                           Shown{"installed-list", ApplicationPickerModel::installed, true},
                                           Shown{"catalog-grid", ApplicationPickerModel::bundled, false},
                                           Shown{"catalog-list", ApplicationPickerModel::bundled, true},
                                           Shown{"store-grid", ApplicationPickerModel::store, false},
                                           Shown{"store-list", ApplicationPickerModel::store, true}),
                         [](const auto& shown) {
                             std::string name = shown.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

class ApplicationPickerViewBehaviourTest : public WithTestEnvironment {};

TEST_F(ApplicationPickerViewBehaviourTest, LargeTextHidesTheLayoutButtonAndCancelCloses)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    AnsweringSearch search;
    int selections = 0;
    ApplicationPickerModel model({}, catalog(), search, UserDefaults::standard(),
                                 [&](const ApplicationCatalogEntry&) { ++selections; });
    ApplicationPickerWindow window(model);
    model.setAccessibilityTextSize(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.rootObject()->findChild<QQuickItem*>(QStringLiteral("layoutButton"))->isVisible());

    QMetaObject::invokeMethod(window.rootObject()->findChild<QObject*>(QStringLiteral("cancelButton")), "clicked");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(selections, 0);
}

TEST_F(ApplicationPickerViewBehaviourTest, BuildsOnlyTheResultsInView)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    AnsweringSearch search;
    for (int i = 0; i < 400; ++i)
        search.answer.append(entry(QStringLiteral("com.example.app%1").arg(i), QStringLiteral("应用 %1").arg(i),
                                   QStringLiteral("工具")));
    ApplicationPickerModel model({}, catalog(), search, UserDefaults::standard(), {});
    model.setSource(ApplicationPickerModel::store);
    model.setQuery(QStringLiteral("应用"));
    model.startSearch();
    ApplicationPickerWindow window(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Delegates are found through the visual tree; they have no QObject parent.
    const std::function<int(const QQuickItem*)> cells = [&](const QQuickItem* item) {
        int built = item->objectName() == QLatin1String("resultCell") && item->isVisible() ? 1 : 0;
        for (const QQuickItem* child : item->childItems())
            built += cells(child);
        return built;
    };
    const int built = cells(window.contentItem());
    EXPECT_GT(built, 0);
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
        EXPECT_EQ(drawn.pixel(side / 2 - 1, side / 2), red);
        EXPECT_EQ(drawn.pixel(side / 2, side / 2), blue);
    }
    const auto png = InstalledApplicationEntries::importedPNG(QString::fromLatin1(iconName));
    ASSERT_TRUE(png);
    const QImage imported = QImage::fromData(*png, "PNG");
    ASSERT_EQ(imported.size(), QSize(240, 240));
    EXPECT_EQ(imported.pixel(119, 0), red);
    EXPECT_EQ(imported.pixel(120, 239), blue);
    EXPECT_TRUE(InstalledApplicationEntries::draw(QStringLiteral("no-such-icon-q16"), QSize(44, 44)).isNull());
    EXPECT_FALSE(InstalledApplicationEntries::importedPNG(QStringLiteral("no-such-icon-q16")));

    // The picker's first page shows the icon, crisp, in its cell.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    AnsweringSearch search;
    ApplicationPickerModel model(installed(), catalog(), search, UserDefaults::standard(), {});
    ApplicationPickerWindow window(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto sharpEdge = [&] {
        const QImage picture = window.grabWindow();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x + 1 < picture.width(); ++x)
                if (picture.pixel(x, y) == red && picture.pixel(x + 1, y) == blue)
                    return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(sharpEdge));
}
