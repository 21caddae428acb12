// The app's window first shows a stand-in of plain Qt Quick items for the
// home screen, and makes the real view once that frame is on screen. The
// stand-in must draw what the real view's first frame draws, in every state
// it is shown in; in the others the real view is made at once. A key pressed
// before the real view exists reaches it.

#include "AppQuickEngine.h"
#include "AppStoreApplicationSearch.h"
#include "AppWindow.h"
#include "FolderStore.h"
#include "FoldersFileWriter.h"
#include "GoldenFile.h"
#include "HomeModel.h"
#include "NamedFolder.h"
#include "QuilloApp.h"
#include "SchemePalette.h"
#include "SharedStore.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"
#include "ViewTeardown.h"
#include "WindowPalette.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Names short, long (elided), with emoji; a demo card's own subtitle.
QList<QuilloModel> folders(int count)
{
    QList<QuilloModel> all;
    for (int i = 0; i < count; ++i) {
        QString name = QStringLiteral("文件夹 %1").arg(i + 1);
        if (i == 1)
            name = QStringLiteral("一个名字很长很长很长很长很长很长很长很长很长很长的文件夹");
        if (i == 2)
            name = QStringLiteral("游戏 🎮🍎");
        all.append(folderNamed(name, i % 6));
    }
    if (!all.isEmpty())
        all[0].isDemo = true;
    return all;
}

// The two pictures alike; kept for a look where the screenshots go when not.
::testing::AssertionResult samePicture(const QImage& standIn, const QImage& real, const QString& name)
{
    auto result = GoldenFile::alike(standIn, real);
    const QString dir = qEnvironmentVariable("QUILLO_SCREENSHOT_DIR");
    if (!result && !dir.isEmpty()) {
        standIn.save(dir + QStringLiteral("/%1-stand-in.png").arg(name));
        real.save(dir + QStringLiteral("/%1-real.png").arg(name));
    }
    return result;
}

struct FrameState {
    const char* name;
    int folders;
    bool warning;
    bool dark;
    QSize size;
    friend void PrintTo(const FrameState& row, std::ostream* out) { *out << row.name; }
};

class HomeFirstFrameTest : public WithTestEnvironment {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
    void TearDown() override
    {
        // An opened editor's images would leak their textures with the window.
        if (app)
            tearDownView(app->window());
        app.reset();
        QGuiApplication::setPalette(platform);
    }

    void makeHome(const QList<QuilloModel>& saved)
    {
        ASSERT_TRUE(FoldersFileWriter(sharedStore).save(saved));
        store.emplace(sharedStore, &desktop.widgets);
        app.emplace(desktop.services(*store, appStore));
    }

    // One of the views shown alone in a window of `size`, as the app's
    // window prepares its engine.
    std::unique_ptr<QQuickView> shown(const char* file, QSize size)
    {
        auto view = std::make_unique<QQuickView>();
        networks.push_back(AppQuickEngine::prepare(*view->engine(), &desktop.photos));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        WindowPalette::follow(*view);
        view->resize(size);
        view->setInitialProperties({{QStringLiteral("content"), QVariant::fromValue(&app->content())},
                                    {QStringLiteral("home"), QVariant::fromValue(&app->home())}});
        view->setSource(AppQuickEngine::viewURL(QStringLiteral("Root"), QLatin1String(file)));
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    void tearDown(QQuickView& view)
    {
        view.close();
        view.engine()->setNetworkAccessManagerFactory(nullptr);
    }

    const QPalette platform = QGuiApplication::palette();
    TestDesktop desktop;
    AppStoreApplicationSearch appStore;
    SharedStore sharedStore;
    std::optional<FolderStore> store;
    std::optional<QuilloApp> app;
    std::vector<std::unique_ptr<ArtworkNetworkAccessFactory>> networks;
};

class HomeFirstFrameDrawnTest : public HomeFirstFrameTest, public ::testing::WithParamInterface<FrameState> {};

} // namespace

TEST_P(HomeFirstFrameDrawnTest, TheStandInDrawsTheRealViewsFirstFrame)
{
    const FrameState& state = GetParam();
    if (state.warning)
        environment.writeGroups({});
    QGuiApplication::setPalette(SchemePalette::palette(state.dark, platform));
    makeHome(folders(state.folders));
    ASSERT_EQ(app->home().showsSharedSpaceWarning(), state.warning);
    // A pointer resting on a tool button would light it up in the real view.
    QCursor::setPos(-100, -100);

    const auto real = shown("ContentView.qml", state.size);
    const auto standIn = shown("HomeFirstFrame.qml", state.size);
    ASSERT_NE(real->rootObject(), nullptr) << real->errors().value(0).toString().toStdString();
    ASSERT_NE(standIn->rootObject(), nullptr) << standIn->errors().value(0).toString().toStdString();
    EXPECT_TRUE(samePicture(standIn->grabWindow(), real->grabWindow(), QLatin1String(state.name)));
    tearDown(*standIn);
    tearDown(*real);
}

INSTANTIATE_TEST_SUITE_P(States, HomeFirstFrameDrawnTest,
                         ::testing::Values(FrameState{"cards_light", 20, false, false, {390, 844}},
                                           FrameState{"one_card", 1, false, false, {390, 844}},
                                           FrameState{"cards_dark", 20, false, true, {390, 844}},
                                           FrameState{"cards_narrow", 20, false, false, {320, 480}},
                                           FrameState{"cards_wide", 20, false, false, {900, 700}},
                                           FrameState{"warning_light", 3, true, false, {390, 844}},
                                           FrameState{"warning_narrow", 3, true, false, {320, 480}}),
                         [](const auto& row) { return std::string(row.param.name); });

// The app's window: the stand-in first in the states it draws, the real
// view at once in the others.
struct WindowState {
    const char* name;
    int folders;
    bool dark;
    bool standIn;
    friend void PrintTo(const WindowState& row, std::ostream* out) { *out << row.name; }
};

class HomeFirstFrameWindowTest : public HomeFirstFrameTest, public ::testing::WithParamInterface<WindowState> {};

TEST_P(HomeFirstFrameWindowTest, MakesTheRealViewAfterTheStandInOrAtOnce)
{
    const WindowState& state = GetParam();
    QGuiApplication::setPalette(SchemePalette::palette(state.dark, platform));
    makeHome(folders(state.folders));
    AppWindow& window = app->window();
    EXPECT_NE(window.showsView(), state.standIn);
    app->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.showsView(); }));
    EXPECT_NE(window.rootObject()->findChild<QObject*>(QStringLiteral("homeScroll")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(States, HomeFirstFrameWindowTest,
                         ::testing::Values(WindowState{"cards", 20, false, true}, WindowState{"empty", 0, false, false},
                                           WindowState{"dark", 20, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A key pressed while the stand-in is shown waits for the real view: Tab
// there reaches the first control of its focus chain; lost on the stand-in,
// nothing would have the keyboard.
TEST_F(HomeFirstFrameTest, AKeyPressedBeforeTheRealViewReachesIt)
{
    makeHome(folders(20));
    AppWindow& window = app->window();
    app->show();
    ASSERT_FALSE(window.showsView());
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.showsView(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.activeFocusItem() != nullptr; }));
    EXPECT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("tab-0"));
}

// So does a click: on the first card, it opens that folder once the real
// view is there.
TEST_F(HomeFirstFrameTest, AClickMadeBeforeTheRealViewReachesIt)
{
    makeHome(folders(20));
    AppWindow& window = app->window();
    app->show();
    ASSERT_FALSE(window.showsView());
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(window.width() / 2, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.showsView(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->home().folderEditor() != nullptr; }));
}
