/*
 * Checks a widget host with the fake plug-in behind it, from a stored placement through clicks and
 * drags to the error bubble. The WidgetOnTheDesktop fixture saves one placement, starts the host
 * on it and waits until its widgets are current; its tests then send mouse input to the window and
 * read back the host, the bubble and the store. Other tests leave the host out and use
 * ExtensionIntentPerformer or ErrorBubble directly. Those that call a performer read the answer
 * right afterwards, so the callback has to run before perform() returns.
 */
#include "ErrorBubble.h"
#include "PlacementStore.h"
#include "PluginLoader.h"
#include "TestEnvironment.h"
#include "WidgetGrid.h"
#include "WidgetHostApplication.h"
#include "WidgetWindow.h"

#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

using WidgetKit::WidgetFamily;

// The fake plug-in's answer to FakeOpenIntent. It is expected both as the raw outcome and as the
// bubble's text, so the host must pass it on unchanged.
const QString failure = QStringLiteral("请打开 Quillo 后重试。");

// Remembers what was performed and answers with a fixed outcome.
class RecordingPerformer : public IntentPerformer {
public:
    explicit RecordingPerformer(WidgetKit::IntentOutcome outcome, QList<IntentValue>* performed)
        : m_outcome(std::move(outcome)), m_performed(performed)
    {
    }
    // Calls done before returning, so a test can look at the list and the bubble right after the
    // click. The list belongs to the test and must be alive whenever an intent is performed.
    void perform(const IntentValue& intent, std::function<void(WidgetKit::IntentOutcome)> done) override
    {
        m_performed->append(intent);
        done(m_outcome);
    }

private:
    WidgetKit::IntentOutcome m_outcome;
    QList<IntentValue>* m_performed;
};

// One small widget of the fake plug-in at (100, 100): a blue field inset by
// 10 points (no folder chosen) with a 60-point button in its top-left corner.
class WidgetOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        const PlacedWidget widget{QStringLiteral("W"),
                                  QStringLiteral("FakeWidget27"),
                                  WidgetFamily::systemSmall,
                                  QPoint(100, 100),
                                  {},
                                  {},
                                  true,
                                  {}};
        ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save({widget}));
        QString error;
        host = WidgetHostApplication::fromPlugin(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath(),
                                                 PlacementStore::defaultPath(), &error);
        ASSERT_TRUE(host) << error.toStdString();
        // wait() counts only signals that arrive while it runs the event loop. A signal emitted
        // inside start() would leave it waiting the full 10 seconds and then fail.
        QSignalSpy current(host.get(), &WidgetHostApplication::allWidgetsCurrent);
        host->start();
        ASSERT_TRUE(current.wait(10000));
        window = host->window(QStringLiteral("W"));
        ASSERT_NE(window, nullptr);
    }

    [[nodiscard]] bool bubbleShows(const QString& text) const
    {
        return host->errorBubble()->isVisible() && host->errorBubble()->text() == text;
    }

    // Declared before the host so that it is destroyed after it.
    TestEnvironment environment;
    std::unique_ptr<WidgetHostApplication> host;
    WidgetWindow* window = nullptr;
};

void sendMouse(QWindow* window, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButtons buttons)
{
    // The local position also serves as the scene position. The buttons argument lists what is
    // still held after the event, which is why a release passes NoButton. sendEvent() delivers
    // before it returns, so an event on the stack is enough.
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

struct Click {
    const char* name;
    QPoint point;
    bool onButton;
};

class ClickOnWidget : public WidgetOnTheDesktop, public ::testing::WithParamInterface<Click> {};

} // namespace

TEST_P(ClickOnWidget, PerformsTheButtonsIntentAndShowsItsError)
{
    QList<IntentValue> performed;
    host->setIntentPerformer(std::make_unique<RecordingPerformer>(QStringLiteral("出错了"), &performed));

    QTest::mouseClick(window, Qt::LeftButton, {}, GetParam().point);

    if (GetParam().onButton) {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // argument.
        EXPECT_EQ(performed, QList<IntentValue>{(IntentValue{QStringLiteral("FakeOpenIntent"), {}})});
        EXPECT_TRUE(bubbleShows(QStringLiteral("出错了")));
        // QRect::bottom() is the last row inside: a widget at y = 100 that is 170 high ends at
        // 269, so a bubble starting at 270 passes.
        EXPECT_TRUE(host->errorBubble()->geometry().top() > window->geometry().bottom() ||
                    host->errorBubble()->geometry().bottom() < window->geometry().top());
    } else {
        EXPECT_TRUE(performed.isEmpty());
        EXPECT_FALSE(host->errorBubble()->isVisible());
    }
}

// The points are local to the window. (30, 30) and (61, 30) lie in one row, so this pair pins the
// button's right edge between them.
INSTANTIATE_TEST_SUITE_P(WidgetHostWindow, ClickOnWidget,
                         ::testing::Values(Click{"onTheButton", {30, 30}, true}, Click{"besideIt", {120, 120}, false},
                                           Click{"justPastIt", {61, 30}, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// No recording performer is set, so the click goes through the host's own performer to the plug-in
// and the answer comes back to the bubble.
TEST_F(WidgetOnTheDesktop, ThePluginsErrorDescriptionIsShownBesideTheWidget)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, {30, 30});

    EXPECT_TRUE(bubbleShows(failure));
}

// The press lands on the button, where a plain click would perform an intent, so the empty list
// shows that a drag cancels the tap.
TEST_F(WidgetOnTheDesktop, ADragMovesTheWidgetAndIsSavedWithoutATap)
{
    QList<IntentValue> performed;
    host->setIntentPerformer(std::make_unique<RecordingPerformer>(std::nullopt, &performed));

    // Sent straight to the window: the pointer stays where the drag leaves
    // it while the window moves under it.
    sendMouse(window, QEvent::MouseButtonPress, {30, 30}, {130, 130}, Qt::LeftButton);
    // The pointer travels by (50, 10), which takes the window from (100, 100) to (150, 110). The
    // move is still local to the old place (180 - 100 = 80), the release to the new one (180 - 150
    // = 30).
    sendMouse(window, QEvent::MouseMove, {80, 40}, {180, 140}, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, {30, 30}, {180, 140}, Qt::NoButton);

    // Left at (150, 110), it goes to the nearest place of the grid.
    const QRect area = window->screen()->availableGeometry();
    const QList<QRect> places = WidgetGrid::places(area, window->size());
    // The squared distance is enough for comparing: a place at (160, 120) gives 10 * 10 + 10 * 10
    // = 200. On a tie min_element takes the earlier place, and the list must not be empty.
    const auto distance = [](const QRect& place) {
        const QPoint offset = place.topLeft() - QPoint(150, 110);
        return QPoint::dotProduct(offset, offset);
    };
    const QRect nearest = *std::min_element(places.begin(), places.end(),
                                            [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
    EXPECT_TRUE(performed.isEmpty());
    EXPECT_EQ(host->widgets().first().position, nearest.topLeft());
    EXPECT_EQ(window->position(), nearest.topLeft());
    // A new store reads the file again, so this holds only if the drop reached the disk.
    EXPECT_EQ(PlacementStore(PlacementStore::defaultPath()).load().widgets.first().position, nearest.topLeft());
}

TEST_F(WidgetOnTheDesktop, PaintsTheEntryOnTheRoundedBackgroundInTheFamilySize)
{
    EXPECT_EQ(window->size(), QSize(170, 170));
    EXPECT_EQ(window->flags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);

    const QImage picture = window->screen()->grabWindow(window->winId()).toImage();
    // pixelColor() counts device pixels, so the positions below are widget points when the device
    // pixel ratio is 1.
    ASSERT_EQ(picture.size(), QSize(170, 170) * window->devicePixelRatio());
    EXPECT_EQ(picture.pixelColor(85, 85), QColor(0, 0, 255));     // the entry
    EXPECT_EQ(picture.pixelColor(30, 30), QColor(Qt::yellow));    // its button
    EXPECT_EQ(picture.pixelColor(3, 100), QColor(255, 255, 255)); // the background, edge to edge
}

struct ShortcutRun {
    const char* name;
    bool starts;
    WidgetKit::IntentOutcome outcome;
};

class RunShortcut : public ::testing::TestWithParam<ShortcutRun> {};

TEST_P(RunShortcut, TheHostRunsSystemShortcutsItself)
{
    const TestEnvironment environment;
    const auto loaded = PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath());
    ASSERT_NE(loaded.extension, nullptr);
    QStringList ran;
    ExtensionIntentPerformer performer(*loaded.extension, [&](const QString& identifier) {
        ran.append(identifier);
        return GetParam().starts;
    });
    // Two layers of optional: the outer one is empty until the callback runs, the inner one is
    // empty when it reports no error. One layer could not tell success from no answer.
    std::optional<WidgetKit::IntentOutcome> outcome;

    performer.perform(WidgetKit::runSystemShortcutIntent(
                          {QStringLiteral("org.gnome.Calculator:new-window"), QStringLiteral("计算器")}),
                      [&](WidgetKit::IntentOutcome result) { outcome = result; });

    EXPECT_EQ(ran, QStringList{QStringLiteral("org.gnome.Calculator:new-window")});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(WidgetHostWindow, RunShortcut,
                         ::testing::Values(ShortcutRun{"starts", true, std::nullopt},
                                           ShortcutRun{"doesNotStart", false, QStringLiteral("无法打开“计算器”。")}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostWindow, OtherIntentsGoToThePlugin)
{
    const TestEnvironment environment;
    const auto loaded = PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath());
    ASSERT_NE(loaded.extension, nullptr);
    bool ranShortcut = false;
    // Assigns and returns true, so a shortcut run by mistake would be noted.
    ExtensionIntentPerformer performer(*loaded.extension, [&](const QString&) { return ranShortcut = true; });
    std::optional<WidgetKit::IntentOutcome> outcome;

    performer.perform({QStringLiteral("FakeOpenIntent"), {}},
                      [&](WidgetKit::IntentOutcome result) { outcome = result; });

    EXPECT_FALSE(ranShortcut);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, WidgetKit::IntentOutcome(failure));
}

struct BubbleBeside {
    const char* name;
    QRect widget;
    bool roomBesideIt; // above or below it on the screen
};

class ErrorBubblePlace : public ::testing::TestWithParam<BubbleBeside> {};

// A message as wide as the bubble grows, beside widgets at the screen's
// edges: the bubble stays whole on the screen, beside the widget.
TEST_P(ErrorBubblePlace, StaysInsideTheFreePartOfTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ErrorBubble bubble;

    bubble.showText(QStringLiteral("无法启动 Quillo，请稍后重试。请打开 Quillo 后重试。"), GetParam().widget);

    EXPECT_TRUE(available.contains(bubble.geometry()))
        << bubble.geometry().x() << "," << bubble.geometry().y() << " " << bubble.geometry().width() << "×"
        << bubble.geometry().height();
    // A widget as tall as the screen leaves no strip above or below it, so there the bubble may
    // overlap it.
    if (GetParam().roomBesideIt) {
        EXPECT_FALSE(bubble.geometry().intersects(GetParam().widget));
    }
}

// The rectangles suit a screen of 1280 by 1024: 1110 + 170 = 1280 touches the right edge, and 900
// + 170 = 1070 runs 46 past the bottom.
INSTANTIATE_TEST_SUITE_P(WidgetHostWindow, ErrorBubblePlace,
                         ::testing::Values(BubbleBeside{"topRight", {1086, 24, 170, 170}, true},
                                           BubbleBeside{"atTheRightEdge", {1110, 400, 170, 170}, true},
                                           BubbleBeside{"atTheLeftEdge", {0, 24, 170, 170}, true},
                                           BubbleBeside{"bottomRight", {1086, 830, 170, 170}, true},
                                           BubbleBeside{"bottomLeftPastTheEdge", {-40, 900, 170, 170}, true},
                                           BubbleBeside{"asTallAsTheScreen", {1086, 0, 170, 1024}, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostWindow, ALinkOfAWidgetOpensInTheApp)
{
    const TestEnvironment environment;
    const auto loaded = PluginLoader::load(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath());
    ASSERT_NE(loaded.extension, nullptr);
    QStringList opened;
    // The shortcut runner is left empty, since a link must go to the callback after it. Its
    // nullopt means the link opened without an error.
    ExtensionIntentPerformer performer(*loaded.extension, {}, [&](const QString& url) -> WidgetKit::IntentOutcome {
        opened.append(url);
        return std::nullopt;
    });
    std::optional<WidgetKit::IntentOutcome> outcome;

    const QString url = QStringLiteral("quillo://configure/4F1C2B9E-0D53-4E8A-9E55-6C1F0A8B7D21/0");
    performer.perform(WidgetKit::openURLIntent(url), [&](WidgetKit::IntentOutcome result) { outcome = result; });

    EXPECT_EQ(opened, QStringList{url});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, WidgetKit::IntentOutcome());
}
