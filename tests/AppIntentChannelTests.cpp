/*
 * Checks the channel that carries an intent from a client to the running app and brings back its
 * reply, first as encoded lines and then over a real local socket. Client and server live in one
 * process, so both depend on the event loop that perform keeps turning while it waits. The fixture
 * holds the app's single-instance lock, which a server must be given to listen on the path. The
 * cases then vary who listens, when, and whether an answer comes, and compare the reply the
 * client's completion receives.
 */
#include "AppIntentChannel.h"
#include "SingleInstanceLock.h"
#include "TestEnvironment.h"

#include <QLocalSocket>
#include <QTest>
#include <QTimer>

namespace {

constexpr int waitLimit = 10000; // milliseconds; only reached when something is broken
// Handed to every client as its message for an app it cannot reach, so a test can tell this
// outcome from an error sent by a server.
const QString unreachable = QStringLiteral("请打开 Quillo 后重试。");

// Type and parameters are the same in either mode, so two of these requests differ only in
// background.
AppIntentChannel::Request openSlot(bool background)
{
    return {{QStringLiteral("OpenSlotInBackgroundIntent"),
             {{QStringLiteral("folderID"), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")},
              {QStringLiteral("slotIndex"), 3},
              {QStringLiteral("widgetSize"), QStringLiteral("large")}}},
            background,
            true};
}

// A reply as the completion received it (a reply is itself optional).
std::optional<AppIntentChannel::Reply> answered(AppIntentChannel::Reply reply)
{
    // The outer optional is always filled, even around an empty reply. So answered(std::nullopt)
    // means "answered without an error", which differs from the empty result perform returns when
    // the completion never ran.
    return std::optional<AppIntentChannel::Reply>(std::in_place, std::move(reply));
}

class AppIntentChannelTest : public WithTestEnvironment {
protected:
    // What the client's completion received, once it ran.
    std::optional<AppIntentChannel::Reply> perform(AppIntentClient& client, const AppIntentChannel::Request& request)
    {
        // Filled by the completion even when the reply is empty, so has_value() tells that it ran,
        // not that there was an error.
        std::optional<AppIntentChannel::Reply> result;
        int calls = 0;
        // The completion writes to locals of this call, so perform must not return while the
        // client could still call it. That is also why calls is compared only after the sockets
        // are gone.
        client.perform(request, [&](AppIntentChannel::Reply reply) {
            result = reply;
            ++calls;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, waitLimit));
        // Only its sockets could call it again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.findChildren<QLocalSocket*>().isEmpty(); }, waitLimit));
        EXPECT_EQ(calls, 1);
        return result;
    }

    const QString path = AppIntentChannel::socketPath();
    // Held for the whole test, so any other lock of the same name made meanwhile comes second.
    const SingleInstanceLock lock{QStringLiteral("app")};
    QList<AppIntentChannel::Request> received;
};

} // namespace

TEST(AppIntentChannelLines, RequestsAndRepliesSurviveTheLine)
{
    // One newline, at the very end, is what lets a reader take a line as a whole message.
    const AppIntentChannel::Request request = openSlot(true);
    EXPECT_EQ(AppIntentChannel::decodeRequest(AppIntentChannel::encode(request)), std::optional(request));
    EXPECT_TRUE(AppIntentChannel::encode(request).endsWith('\n'));
    EXPECT_EQ(AppIntentChannel::encode(request).count('\n'), 1);
    for (const AppIntentChannel::Reply& reply : {AppIntentChannel::Reply{}, AppIntentChannel::Reply(unreachable)})
        EXPECT_EQ(AppIntentChannel::decodeReply(AppIntentChannel::encode(reply)), answered(reply));

    // The first three are not JSON objects at all. Each of the others has a single flaw: a type,
    // parameters or background of the wrong kind, or a missing canContinueInForeground.
    const char* badRequests[] = {
        "",
        "[]",
        "not json",
        R"({"type": 1, "parameters": {}, "background": true, "canContinueInForeground": false})",
        R"({"type": "A", "parameters": [], "background": true, "canContinueInForeground": false})",
        R"({"type": "A", "parameters": {}, "background": "yes", "canContinueInForeground": false})",
        R"({"type": "A", "parameters": {}, "background": true})",
    };
    for (const char* line : badRequests)
        EXPECT_FALSE(AppIntentChannel::decodeRequest(line).has_value()) << line;
    EXPECT_FALSE(AppIntentChannel::decodeReply(R"({"error": 5})").has_value());
    EXPECT_FALSE(AppIntentChannel::decodeReply("nonsense").has_value());
}

TEST_F(AppIntentChannelTest, TheAppAnswersWithTheErrorItThrew)
{
    // The inner lambda copies reply and request because it runs 20 ms later, after the handler has
    // returned. The answer depends on background, so the two calls below must get different
    // replies.
    AppIntentServer server([&](const AppIntentChannel::Request& request, auto reply) {
        received.append(request);
        // Answered later, as an intent that waits for the URL opener would.
        QTimer::singleShot(20, [reply, request] {
            reply(request.background ? AppIntentChannel::Reply(QStringLiteral("未能打开。")) : std::nullopt);
        });
    });
    QString error;
    ASSERT_TRUE(server.listen(path, lock, &error)) << error.toStdString();

    // The start callback returns false, so the replies expected below can only come from the
    // listening server.
    AppIntentClient client(
        path, [](bool) { return false; }, unreachable);
    EXPECT_EQ(perform(client, openSlot(true)), answered(QStringLiteral("未能打开。")));
    EXPECT_EQ(perform(client, openSlot(false)), answered(std::nullopt));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.first(), openSlot(true));

    // A second app, without the lock, is refused and leaves the socket alone.
    const SingleInstanceLock another(QStringLiteral("app"));
    AppIntentServer second([](const auto&, auto reply) { reply(std::nullopt); });
    EXPECT_FALSE(second.listen(path, another, &error));
    // The first server still answers: the second would have replied without an error.
    EXPECT_EQ(perform(client, openSlot(true)), answered(QStringLiteral("未能打开。")));
}

TEST_F(AppIntentChannelTest, AnAppThatIsNotRunningIsStartedInTheRequestsMode)
{
    // Declared outside the callback so that the server made by the timer outlives it and can still
    // answer.
    std::unique_ptr<AppIntentServer> server;
    QList<bool> starts;
    AppIntentClient client(
        path,
        [&](bool background) {
            starts.append(background);
            // The app takes a moment to come up and listen.
            QTimer::singleShot(300, [&] {
                server = std::make_unique<AppIntentServer>([](const auto&, auto reply) { reply(std::nullopt); });
                QString error;
                EXPECT_TRUE(server->listen(path, lock, &error)) << error.toStdString();
            });
            return true;
        },
        unreachable);
    EXPECT_EQ(perform(client, openSlot(true)), answered(std::nullopt));
    // One entry means the app was started once, in the request's mode, although nothing listened
    // for the first 300 ms.
    EXPECT_EQ(starts, QList<bool>{true});
}

TEST_F(AppIntentChannelTest, AnAppThatCannotBeReachedGivesTheFixedMessage)
{
    AppIntentClient refused(
        path, [](bool) { return false; }, unreachable);
    EXPECT_EQ(perform(refused, openSlot(false)), answered(unreachable));

    // Here the start is reported as done but nothing ever listens, so only the shortened timeouts
    // end the wait.
    AppIntentClient neverListens(
        path, [](bool) { return true; }, unreachable);
    neverListens.setTimeoutsForTesting(300, 300);
    EXPECT_EQ(perform(neverListens, openSlot(false)), answered(unreachable));

    // The reply callback is ignored, so the request arrives and gets no answer.
    AppIntentServer silent([&](const AppIntentChannel::Request& request, auto) { received.append(request); });
    QString error;
    ASSERT_TRUE(silent.listen(path, lock, &error));
    AppIntentClient waiting(
        path, [](bool) { return false; }, unreachable);
    waiting.setTimeoutsForTesting(300, 300);
    EXPECT_EQ(perform(waiting, openSlot(true)), answered(unreachable));
    // The request did reach the server, and it was not sent a second time after the timeout.
    EXPECT_EQ(received.size(), 1);
}
