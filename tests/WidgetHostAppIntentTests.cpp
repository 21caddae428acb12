/*
 * Sends three intents through an AppIntentPerformer and checks where each one ends up. The two
 * slot-opening intents reach an AppIntentServer that listens on a socket in this same process, and
 * the system shortcut goes to the performer handed in beside the client. Each end answers with a
 * fixed text of its own, so the text that comes back shows who handled the intent. The requests
 * the server recorded then show the background and foreground flags each slot intent was sent
 * with.
 */
#include "AppIntentPerformer.h"
#include "OpenSlotIntent.h"
#include "SingleInstanceLock.h"
#include "TestEnvironment.h"

#include <QTest>

namespace {

constexpr int waitLimit = 10000; // milliseconds; only reached when something is broken

// Remembers what reaches it and answers with a fixed outcome.
class RecordingPerformer : public IntentPerformer {
public:
    QList<IntentValue> performed;
    void perform(const IntentValue& intent, std::function<void(WidgetKit::IntentOutcome)> done) override
    {
        performed.append(intent);
        done(QStringLiteral("插件的回答"));
    }
};

} // namespace

class WidgetHostAppIntentTest : public WithTestEnvironment {};

TEST_F(WidgetHostAppIntentTest, IntentsOfTheAppGoToTheAppInTheirMode)
{
    QList<AppIntentChannel::Request> received;
    AppIntentServer app([&](const AppIntentChannel::Request& request, auto reply) {
        received.append(request);
        reply(QStringLiteral("未能打开。"));
    });
    QString error;
    const SingleInstanceLock lock(QStringLiteral("app"));
    ASSERT_TRUE(app.listen(AppIntentChannel::socketPath(), lock, &error)) << error.toStdString();

    auto others = std::make_unique<RecordingPerformer>();
    // Taken before the unique_ptr is moved away, because `performer` owns the recorder from then
    // on. The pointer is good only while `performer` lives.
    RecordingPerformer* plugin = others.get();
    AppIntentPerformer performer(
        std::make_unique<AppIntentClient>(
            AppIntentChannel::socketPath(), [](bool) { return false; }, QStringLiteral("无法启动")),
        std::move(others));

    const QUuid folder = QUuid::createUuid();
    struct Case {
        IntentValue intent;
        std::optional<QString> outcome;
    };
    const Case cases[] = {
        {OpenSlotIntent(folder, 2, FolderWidgetSize::small).intentValue(), QStringLiteral("未能打开。")},
        {OpenSlotInBackgroundIntent(folder, 5, FolderWidgetSize::large).intentValue(), QStringLiteral("未能打开。")},
        {WidgetKit::runSystemShortcutIntent({QStringLiteral("org.gnome.Calculator"), {}}),
         QStringLiteral("插件的回答")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent.type.toStdString());
        std::optional<WidgetKit::IntentOutcome> outcome;
        performer.perform(c.intent, [&](WidgetKit::IntentOutcome answer) { outcome = answer; });
        // The answer crosses a socket, so the event loop has to run until it is there. Waiting in
        // each round also keeps `received` in the order of the cases, which the checks by index
        // below depend on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, waitLimit));
        EXPECT_EQ(*outcome, c.outcome);
    }

    ASSERT_EQ(received.size(), 2);
    EXPECT_FALSE(received[0].background); // brought forward before it runs
    EXPECT_FALSE(received[0].canContinueInForeground);
    EXPECT_TRUE(received[1].background);
    EXPECT_TRUE(received[1].canContinueInForeground);
    EXPECT_EQ(received[1].intent.parameters.value(QStringLiteral("slotIndex")).toInt(), 5);
    EXPECT_EQ(received[1].intent.parameters.value(QStringLiteral("widgetSize")).toString(), QStringLiteral("large"));
    ASSERT_EQ(plugin->performed.size(), 1);
    EXPECT_EQ(plugin->performed.first().type, QStringLiteral("RunSystemShortcutIntent"));
}
