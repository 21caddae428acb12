/*
 * Checks how a widget host asks its plug-in for timelines and what it does with the answers. A
 * fake extension records requests on the scheduler's worker threads and keeps their completions,
 * so a test decides from the main thread when a result arrives and in what colour; that colour
 * then shows which request a delivered timeline or a painted window came from. The first tests
 * drive TimelineScheduler alone, the TimelineHost ones a whole host with stored placements. The
 * rest cover the socket that reload requests come in on: who may listen there and which lines
 * count. Results come back through the main thread's event loop, so a test must spin it or send
 * the posted events before it looks.
 */
#include "AddWidgetRequest.h"
#include "ContentLayout.h"
#include "PlacementStore.h"
#include "ReloadServer.h"
#include "SingleInstanceLock.h"
#include "TestEnvironment.h"
#include "TimelineScheduler.h"
#include "WidgetCenter.h"
#include "WidgetHostApplication.h"
#include "WidgetWindow.h"

#include <QLocalSocket>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <map>
#include <string_view>

namespace {

using WidgetKit::WidgetFamily;

// The colours stand for results: where a test has an outdated answer it is red and the wanted one
// green, so a mix-up shows as a wrong colour.
const QColor red(255, 0, 0);
const QColor green(0, 200, 0);
const QColor blue(0, 0, 255);

// A plug-in whose timeline requests wait until the test completes them, in
// any order, from the main thread.
class HeldExtension : public WidgetKit::WidgetExtension {
public:
    // One call of timeline() as it arrived. The completion is kept so that the test can answer
    // later, or after the scheduler has gone.
    struct Request {
        QString kind;
        WidgetKit::Configuration configuration;
        WidgetKit::TimelineContext context;
        // Noted during the call itself, because the test reads the request later from the main
        // thread.
        bool onMainThread = false;
        std::function<void(WidgetKit::Timeline)> completion;
    };

    // "Held" is the only kind on offer, in small and medium, so a placed widget of another kind
    // has nothing here to ask.
    QList<WidgetKit::WidgetDescription> widgets() override
    {
        return {{QStringLiteral("Held"),
                 QStringLiteral("文件夹"),
                 {},
                 {WidgetFamily::systemSmall, WidgetFamily::systemMedium},
                 true,
                 true,
                 {}}};
    }
    WidgetKit::TimelineEntry placeholder(const QString&, const WidgetKit::TimelineContext&) override
    {
        // Gray is none of the colours the tests complete with, so a placeholder can't pass for a
        // timeline.
        return entry(Qt::gray);
    }
    void snapshot(const QString&, const WidgetKit::Configuration&, const WidgetKit::TimelineContext&,
                  std::function<void(WidgetKit::TimelineEntry)> completion) override
    {
        completion(entry(Qt::gray));
    }
    // Records the request and returns without answering. While workers are held, the call also
    // blocks its thread.
    void timeline(const QString& kind, const WidgetKit::Configuration& configuration,
                  const WidgetKit::TimelineContext& context,
                  std::function<void(WidgetKit::Timeline)> completion) override
    {
        {
            // The lock ends before the wait below. Otherwise a held worker would keep the mutex,
            // and count() on the main thread would block with it.
            const QMutexLocker locker(&m_mutex);
            m_requests.append({kind, configuration, context,
                               QThread::currentThread() == QCoreApplication::instance()->thread(), completion});
        }
        // The request is already in the list here, so waitForRequests() sees it although its
        // worker is stuck.
        if (m_holding)
            m_held.acquire();
    }
    QList<WidgetKit::EntityValue> suggestedEntities(const QString&, const QString&) override { return {}; }
    QList<WidgetKit::EntityValue> entities(const QString&, const QString&, const QStringList&) override { return {}; }
    WidgetKit::IntentOutcome perform(const IntentValue&) override { return std::nullopt; }

    // From now on each request keeps its worker until releaseWorkers().
    void holdWorkers() { m_holding = true; }
    void releaseWorkers()
    {
        // Cleared before the permits are handed out, so later requests don't wait at all. A worker
        // that read the flag just before takes one of the permits.
        m_holding = false;
        m_held.release(1000);
    }

    [[nodiscard]] qsizetype count()
    {
        const QMutexLocker locker(&m_mutex);
        return m_requests.size();
    }
    // Spins the event loop until at least `total` requests have arrived since the start, not since
    // the last call. More may have come, so a test that needs an exact number checks count()
    // afterwards.
    bool waitForRequests(qsizetype total)
    {
        return QTest::qWaitFor([&] { return count() >= total; }, 10000);
    }
    // Returns a copy, as a worker may append to the list once the lock is gone. The index is the
    // order of arrival and must be below count().
    [[nodiscard]] Request request(qsizetype index)
    {
        const QMutexLocker locker(&m_mutex);
        return m_requests.at(index);
    }
    // Runs the completion on the caller's thread and outside the mutex. The request stays in the
    // list, so the same index can be completed again.
    void complete(qsizetype index, QColor colour) { request(index).completion({{entry(colour)}, {}}); }

    static WidgetKit::TimelineEntry entry(QColor colour)
    {
        return {QDateTime::currentDateTimeUtc(), Content::Shape{0, Content::Style::fixed(colour), {}}};
    }

    // The identifier of an entity parameter, or an empty string when the parameter is missing or
    // holds another type.
    [[nodiscard]] QString configured(qsizetype index, const QString& parameter)
    {
        const auto value = request(index).configuration.value(parameter);
        return std::holds_alternative<WidgetKit::EntityValue>(value)
                   ? std::get<WidgetKit::EntityValue>(value).identifier
                   : QString();
    }

private:
    // Guards m_requests, which workers append to while the main thread reads.
    QMutex m_mutex;
    QList<Request> m_requests;
    // Atomic because the main thread sets it and workers read it without the mutex.
    std::atomic<bool> m_holding = false;
    // Starts without permits, so acquire() blocks until releaseWorkers().
    QSemaphore m_held;
};

// A missing window, a missing layout or an empty one gives an invalid colour, which equals none of
// the test colours: the comparison fails instead of crashing.
QColor shownColour(const WidgetWindow* window)
{
    const ContentLayout* layout = window ? window->layout() : nullptr;
    return layout && !layout->items().isEmpty() ? layout->items().last().color : QColor();
}

// A placed widget of the fake plug-in's kind. The id is copied into a QString, so a temporary
// buffer may be passed.
PlacedWidget held(const char* id, WidgetFamily family = WidgetFamily::systemSmall)
{
    return {QString::fromLatin1(id), QStringLiteral("Held"), family, QPoint(10, 10), {}, {}, true, {}};
}

// A widget whose configuration tells its requests apart.
PlacedWidget aged(const char* id, const char* age)
{
    PlacedWidget widget = held(id);
    widget.configuration.insert(QStringLiteral("age"), WidgetKit::EntityValue{QString::fromLatin1(age), {}});
    return widget;
}

// The colour of every timeline the scheduler handed on.
std::vector<QColor> delivered(const QSignalSpy& spy)
{
    std::vector<QColor> colours;
    for (const QList<QVariant>& arguments : spy) {
        // The second argument of timelineReady is the timeline. It must have an entry, which
        // complete() provides.
        const auto timeline = arguments.at(1).value<WidgetKit::Timeline>();
        // The content is laid out only to read its colour back; the size has no bearing on that.
        const ContentLayout layout(timeline.entries.first().content, {10, 10}, {});
        colours.push_back(layout.items().first().color);
    }
    return colours;
}

} // namespace

struct CompletionOrder {
    const char* name;
    // Names may repeat: one given twice completes the same request twice.
    std::vector<const char*> order; // of the older and the newer request for one widget
};

class StaleResults : public ::testing::TestWithParam<CompletionOrder> {};

TEST_P(StaleResults, OnlyTheNewestRequestOfAWidgetIsHandedOn)
{
    HeldExtension extension;
    TimelineScheduler scheduler(extension);
    QSignalSpy ready(&scheduler, &TimelineScheduler::timelineReady);
    // The older request has reached the plug-in when the newer is made; the
    // configuration tells the requests apart.
    scheduler.request(aged("W", "older"));
    ASSERT_TRUE(extension.waitForRequests(1));
    scheduler.request(aged("W", "newer"));
    // Both requests are now with the plug-in, so the scheduler can no longer withhold the older
    // one and has to drop its result.
    ASSERT_TRUE(extension.waitForRequests(2));
    const auto ageOf = [&](qsizetype index) { return extension.configured(index, QStringLiteral("age")); };

    for (const char* age : GetParam().order) {
        // Finds the request by its configuration. For "newerTwice", request 0 is "older", so the
        // indexes completed are 1, 1 and 0.
        const qsizetype index = ageOf(0) == QLatin1String(age) ? 0 : 1;
        extension.complete(index, age == std::string_view("newer") ? green : red);
        // The completion ran here and queued its result for the scheduler.
        QCoreApplication::sendPostedEvents(&scheduler);
    }

    // Exactly one green: neither the older result nor a second answer to the newer request gets
    // through.
    EXPECT_EQ(delivered(ready), std::vector<QColor>{green});
    EXPECT_FALSE(scheduler.hasPending());
}

INSTANTIATE_TEST_SUITE_P(WidgetHostTimeline, StaleResults,
                         ::testing::Values(CompletionOrder{"olderFirst", {"older", "newer"}},
                                           CompletionOrder{"newerFirst", {"newer", "older"}},
                                           CompletionOrder{"newerTwice", {"newer", "newer", "older"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostTimeline, RequestsRunOffTheMainThreadSeveralAtOnce)
{
    // Declared before the scheduler, so that it is destroyed after it; the scheduler's workers
    // call into it.
    HeldExtension extension;
    TimelineScheduler scheduler(extension);
    QSignalSpy ready(&scheduler, &TimelineScheduler::timelineReady);
    for (const char* id : {"A", "B", "C"})
        scheduler.request(held(id, WidgetFamily::systemMedium));

    // All three are asked before any has answered.
    ASSERT_TRUE(extension.waitForRequests(3));
    // Requests may arrive in another order than they were made. All three widgets share a family,
    // so the checks hold for any index.
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_FALSE(extension.request(i).onMainThread);
        EXPECT_EQ(extension.request(i).context.family, WidgetFamily::systemMedium);
        EXPECT_EQ(extension.request(i).context.displaySize, QSizeF(364, 170));
        EXPECT_FALSE(extension.request(i).context.isPreview);
    }
    for (qsizetype i = 0; i < 3; ++i)
        extension.complete(i, blue);
    // Waits for the number of results only, as the order in which they come is not what is tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 3; }, 10000));
}

// Fills the workers with other widgets, then asks three times for "W" while it has to queue. Only
// the last of the three may come out.
TEST(WidgetHostTimeline, ARequestReplacedBeforeAWorkerIsFreeNeverReachesThePlugIn)
{
    HeldExtension extension;
    constexpr int others = 16;
    {
        TimelineScheduler scheduler(extension);
        // Set before the first request, or a worker could return at once and be free for "W".
        extension.holdWorkers();
        // More widgets than there are workers: every worker is held, the rest wait.
        for (int i = 0; i < others; ++i)
            scheduler.request(aged(QByteArray::number(i).constData(), "other"));
        // One arrival shows that the workers have begun; how many there are depends on the
        // machine.
        ASSERT_TRUE(extension.waitForRequests(1));
        for (const char* age : {"first", "second", "third"})
            scheduler.request(aged("W", age));
        // Must come before the scope ends: the scheduler waits there for its queued requests, and
        // held workers would never finish them.
        extension.releaseWorkers();
    } // the scheduler ends once every request it queued has run

    // 16 others and a single one for "W" make 17.
    EXPECT_EQ(extension.count(), others + 1);
    QStringList ofW;
    for (qsizetype i = 0; i < extension.count(); ++i)
        if (extension.configured(i, QStringLiteral("age")) != QLatin1String("other"))
            ofW.append(extension.configured(i, QStringLiteral("age")));
    EXPECT_EQ(ofW, QStringList{QStringLiteral("third")});
}

TEST(WidgetHostTimeline, ACancelledRequestIsDropped)
{
    HeldExtension extension;
    TimelineScheduler scheduler(extension);
    QSignalSpy ready(&scheduler, &TimelineScheduler::timelineReady);
    scheduler.request(held("W"));
    ASSERT_TRUE(extension.waitForRequests(1));

    // The request is already with the plug-in, so cancelling can't recall it; the answer that
    // follows has to be ignored.
    scheduler.cancel(QStringLiteral("W"));
    extension.complete(0, red);
    QCoreApplication::sendPostedEvents(&scheduler);

    EXPECT_EQ(ready.count(), 0);
}

// There is nothing to compare: the test passes when the late completion, which outlives its
// scheduler, does no harm.
TEST(WidgetHostTimeline, AResultAfterTheSchedulerIsGoneIsDropped)
{
    HeldExtension extension;
    {
        TimelineScheduler scheduler(extension);
        scheduler.request(held("W"));
        ASSERT_TRUE(extension.waitForRequests(1));
    }
    extension.complete(0, red);
    // Without a receiver this delivers whatever is posted to this thread, including anything the
    // completion may have queued.
    QCoreApplication::sendPostedEvents();
}

class TimelineHost : public ::testing::Test {
protected:
    void startHost(const QList<PlacedWidget>& widgets)
    {
        // Saved first, because the host is given only the path and finds its widgets there.
        ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save(widgets));
        host = std::make_unique<WidgetHostApplication>(extension, PlacementStore::defaultPath());
        QString error;
        ASSERT_TRUE(host->listen(WidgetCenter::socketPath(), lock, &error)) << error.toStdString();
        host->start();
    }
    // Completes the requests from `first` on and waits until all are painted.
    void completeAll(qsizetype first, QColor colour)
    {
        // The completions only queue their results for the main thread, so the signal comes once
        // wait() runs the event loop and can't be missed.
        QSignalSpy current(host.get(), &WidgetHostApplication::allWidgetsCurrent);
        for (qsizetype i = first; i < extension.count(); ++i)
            extension.complete(i, colour);
        ASSERT_TRUE(current.wait(10000));
    }

    // Members are destroyed from the last to the first: the host goes before the extension it
    // calls and the lock it listens under, and the environment goes last.
    TestEnvironment environment;
    const SingleInstanceLock lock{QStringLiteral("widget-host")};
    HeldExtension extension;
    std::unique_ptr<WidgetHostApplication> host;
};

TEST_F(TimelineHost, TheReloadRequestAsksEveryWidgetAgainAndRepaints)
{
    startHost({held("A"),
               held("B", WidgetFamily::systemMedium),
               {QStringLiteral("C"), QStringLiteral("Gone"), WidgetFamily::systemSmall, {}, {}, {}, true, {}}});
    // Two requests for three widgets: the plug-in has no kind "Gone", so C asks for nothing.
    ASSERT_TRUE(extension.waitForRequests(2));
    completeAll(0, red);
    EXPECT_EQ(shownColour(host->window(QStringLiteral("A"))), red);

    // Created after the first painting, so it holds only the repaints of the reload.
    QSignalSpy repainted(host.get(), &WidgetHostApplication::widgetRepainted);
    WidgetCenter().reloadAllTimelines();
    ASSERT_TRUE(extension.waitForRequests(4));
    // Until the new timelines come, the widgets keep what they show.
    EXPECT_EQ(shownColour(host->window(QStringLiteral("B"))), red);

    // The reload's requests are 2 and 3, after the two from the start.
    completeAll(2, green);
    // Current again, so no request of the reload is still to come.
    EXPECT_EQ(extension.count(), 4);

    QStringList ids;
    for (const QList<QVariant>& arguments : repainted)
        ids.append(arguments.first().toString());
    // The widgets may be repainted in either order. The comparison still fails if one of them was
    // repainted twice.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(shownColour(host->window(QStringLiteral("A"))), green);
    EXPECT_EQ(shownColour(host->window(QStringLiteral("B"))), green);
}

TEST_F(TimelineHost, AConfigurationChangeAsksForANewTimelineWithIt)
{
    startHost({held("A")});
    ASSERT_TRUE(extension.waitForRequests(1));
    completeAll(0, red);
    const WidgetKit::Configuration configuration{
        {QStringLiteral("folder"), WidgetKit::EntityValue{QStringLiteral("F"), QStringLiteral("工作")}}};

    host->setConfiguration(QStringLiteral("A"), configuration);

    ASSERT_TRUE(extension.waitForRequests(2));
    // Request 0 is from the start, so request 1 is the one the change caused.
    EXPECT_EQ(extension.request(1).configuration, configuration);
    completeAll(1, green);
    EXPECT_EQ(shownColour(host->window(QStringLiteral("A"))), green);
}

TEST_F(TimelineHost, AnAddedWidgetIsAskedInItsFamily)
{
    // No stored widgets, so request 0 can only come from the added one.
    startHost({});
    const QString id = host->addWidget(QStringLiteral("Held"), WidgetFamily::systemMedium);

    ASSERT_TRUE(extension.waitForRequests(1));
    EXPECT_EQ(extension.request(0).kind, QStringLiteral("Held"));
    EXPECT_EQ(extension.request(0).context.family, WidgetFamily::systemMedium);
    completeAll(0, blue);
    EXPECT_EQ(shownColour(host->window(id)), blue);
}

// A host that runs: it holds the lock and listens.
struct RunningHost {
    // Declared before the server, so the lock is taken first and given up only after the server
    // has gone.
    SingleInstanceLock lock{QStringLiteral("widget-host")};
    ReloadServer server;
};

struct SocketState {
    const char* name;
    // Brings `path` into the state to test. A host put into `other` stays alive until the test
    // ends.
    std::function<void(const QString& path, std::unique_ptr<RunningHost>& other)> prepare;
    bool listens;
};

class ReloadSocket : public ::testing::TestWithParam<SocketState> {};

TEST_P(ReloadSocket, ASecondHostIsRefusedAndALeftOverSocketReplaced)
{
    const TestEnvironment environment;
    const QString path = WidgetCenter::socketPath();
    std::unique_ptr<RunningHost> other;
    GetParam().prepare(path, other);

    // Taken after prepare(), so in the "anotherHost" row the running host already has it and this
    // one fails.
    const SingleInstanceLock lock(QStringLiteral("widget-host"));
    ReloadServer server;
    QString error;
    EXPECT_EQ(server.listen(path, lock, &error), GetParam().listens);
    // Only the refused row goes on: `other` is null in the rows that listen, and the checks below
    // use it.
    if (GetParam().listens) {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return;
    }
    EXPECT_TRUE(error.contains(lock.failure())) << error.toStdString();
    // The running host still answers there.
    QSignalSpy requested(&other->server, &ReloadServer::reloadRequested);
    // The refused attempt must have left the socket to its owner, so the request has to arrive at
    // the other server.
    WidgetCenter().reloadAllTimelines();
    EXPECT_TRUE(requested.wait(10000));
}

INSTANTIATE_TEST_SUITE_P(
    WidgetHostTimeline, ReloadSocket,
    ::testing::Values(SocketState{"nothingThere", [](const QString&, std::unique_ptr<RunningHost>&) {}, true},
                      SocketState{"leftOverFile",
                                  [](const QString& path, std::unique_ptr<RunningHost>&) { writeFile(path, {}); },
                                  true},
                      SocketState{"anotherHost",
                                  [](const QString& path, std::unique_ptr<RunningHost>& other) {
                                      // Creating the host takes the lock, before the test tries
                                      // for its own.
                                      other = std::make_unique<RunningHost>();
                                      QString error;
                                      ASSERT_TRUE(other->server.listen(path, other->lock, &error))
                                          << error.toStdString();
                                  },
                                  false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostTimeline, OnlyTheReloadLineCountsAsARequest)
{
    const TestEnvironment environment;
    const SingleInstanceLock lock(QStringLiteral("widget-host"));
    ReloadServer server;
    QString error;
    ASSERT_TRUE(server.listen(WidgetCenter::socketPath(), lock, &error));
    // Adds nothing and returns an empty id; the test needs the add line only for its answer.
    server.setAddHandler([](WidgetKit::WidgetFamily) { return QString(); });
    QSignalSpy requested(&server, &ReloadServer::reloadRequested);

    QLocalSocket client;
    client.connectToServer(WidgetCenter::socketPath());
    ASSERT_TRUE(client.waitForConnected(5000));
    // "hello" and the line with the extra X must not count. The last line is left unfinished here
    // and completed by the next write.
    client.write("hello\nreloadAllTimelines\nreloadAllTimelinesX\nreload");
    client.write("AllTimelines\n");
    // Answered only once every line before it has been read.
    client.write(AddWidgetRequest::message(WidgetFamily::systemSmall));
    client.flush();

    ASSERT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 10000));
    EXPECT_EQ(client.readLine(), AddWidgetRequest::answer({}));
    // The whole line and the one written in two parts.
    EXPECT_EQ(requested.count(), 2);
}
