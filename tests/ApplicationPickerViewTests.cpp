#include "ApplicationPickerWindow.h"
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

struct Shown {
    const char* name;
    ApplicationPickerModel::Source source;
    bool list;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.name;
}

class ApplicationPickerViewTest : public WithTestEnvironment, public ::testing::WithParamInterface<Shown> {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

} // namespace

TEST_P(ApplicationPickerViewTest, RendersEachSourceInEachLayout)
{
    AnsweringSearch search;
    search.answer = catalog().mid(0, 3);
    ApplicationPickerModel model(catalog(), search, UserDefaults::standard(), {});
    if (GetParam().list)
        model.toggleLayout();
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
    const char* shownList = GetParam().source == ApplicationPickerModel::store ? "storeResults" : "catalogList";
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
                         ::testing::Values(Shown{"catalog-grid", ApplicationPickerModel::bundled, false},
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
    ApplicationPickerModel model(catalog(), search, UserDefaults::standard(),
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
    ApplicationPickerModel model(catalog(), search, UserDefaults::standard(), {});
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
