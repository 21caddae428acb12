/*
 * Runs PortalFileChooser against a fake portal on a private session bus and checks what it asks
 * and what it hands on. A test calls serve(), then ask(); the fake's take() records the question
 * and returns only a request path, and the test later sends the answer to that path with
 * respond(). The chooser's callback stores the result in the fixture, where `answers` tells that
 * it came. The fallback tests leave out serve() or the bus itself and expect the ordinary dialog
 * to be asked instead. Waiting is done with QTest::qWaitFor, which keeps the event loop running so
 * that bus messages can be delivered.
 */
#include "DesktopFakes.h"
#include "FakePortalBus.h"
#include "PortalFileChooser.h"
#include "TestEnvironment.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

// gtest finds this by the type of its argument, so it has to stand in QString's own namespace, the
// global one, and not in the unnamed one below. The text is written as UTF-8, so a failed
// comparison shows it readably.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The desktop portal's file chooser, asked through a fake portal of the
// test's own on a private session bus, and the dialog that asks without one.

namespace {

// One question the portal was asked, as it came over the bus.
struct PortalRequest {
    QString method;
    QString title;
    // The object path on which the caller expects the answer; respond() has to send its signal
    // from there.
    QString handle;
    // The D-Bus type of the filters as they were sent. It is kept because a portal checks types
    // strictly, while the reading below would not show what was declared.
    QString signature;
    QString filterName;
    QString pattern;
    QString currentName;
};

// Walks an array of (name, array of (kind, pattern)) by hand. Each begin needs its matching end,
// or the following reads happen at the wrong level. The last name and the last pattern win, which
// is enough for the one filter with one pattern that ask() requests. With no filters, `name` is
// left as it was and the result is empty.
QString filterPattern(const QDBusArgument& filters, QString& name)
{
    QString pattern;
    filters.beginArray();
    while (!filters.atEnd()) {
        filters.beginStructure();
        filters >> name;
        filters.beginArray();
        while (!filters.atEnd()) {
            // In the portal's interface, kind 0 is a glob pattern and 1 a MIME type. Only a glob
            // is kept: (0, "*.quillo") gives "*.quillo", while (1, "text/plain") gives an empty
            // string and so fails the test's comparison.
            uint kind = 1;
            filters.beginStructure();
            filters >> kind >> pattern;
            filters.endStructure();
            if (kind != 0)
                pattern.clear();
        }
        filters.endArray();
        filters.endStructure();
    }
    filters.endArray();
    return pattern;
}

// org.freedesktop.portal.FileChooser: each question is kept and answered
// later by the test, on the request path the caller's token names.
class FakeFileChooserPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // Returns a copy made under the lock, so a test can go through it while a further question is
    // being recorded.
    [[nodiscard]] QList<PortalRequest> requests() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString& parent, const QString& title, const QVariantMap& options)
    {
        return take(QStringLiteral("OpenFile"), parent, title, options);
    }
    QDBusObjectPath SaveFile(const QString& parent, const QString& title, const QVariantMap& options)
    {
        return take(QStringLiteral("SaveFile"), parent, title, options);
    }

private:
    // Records the question and returns its path at once, without an answer, as the real portal
    // does. It relies on QDBusContext::message(), so it works only while a call from the bus is
    // being handled. The parent window is not looked at.
    QDBusObjectPath take(const QString& method, const QString&, const QString& title, const QVariantMap& options)
    {
        PortalRequest request;
        request.method = method;
        request.title = title;
        // The portal's rule for request paths: the caller's unique bus name without its colon and
        // with dots turned into underscores, then the caller's token. A caller ":1.42" with the
        // token "t1" gets "/org/freedesktop/portal/desktop/request/1_42/t1". A chooser that
        // listens on a differently built path would never see the answer.
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        request.handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                             .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        const QVariant filters = options.value(QStringLiteral("filters"));
        // A nested array inside the options arrives still packed as a QDBusArgument. When the
        // option is absent, the conversion is refused and the filter fields stay empty.
        if (filters.canConvert<QDBusArgument>()) {
            const auto argument = filters.value<QDBusArgument>();
            // Has to come before filterPattern(): reading moves the argument on, and
            // currentSignature() describes the element it stands at.
            request.signature = argument.currentSignature();
            request.pattern = filterPattern(argument, request.filterName);
        }
        request.currentName = options.value(QStringLiteral("current_name")).toString();
        const QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        return QDBusObjectPath(request.handle);
    }

    mutable QMutex m_mutex;
    QList<PortalRequest> m_requests;
};

class PortalFileChooserTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so a machine without
        // dbus-daemon gets this message and not a row of timeouts.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_FAIL() << "dbus-daemon is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(m_bus.start());
    }
    // gtest calls this after a failed SetUp() too, so stop() is also reached when the bus did not
    // start.
    void TearDown() override { m_bus.stop(); }

    // Left to each test and not done in SetUp(), because the fallback tests need a bus on which
    // nobody offers the portal.
    void serve()
    {
        ASSERT_TRUE(
            m_bus.serve(portal, QLatin1String(PortalFileChooser::service), QLatin1String(PortalFileChooser::path)));
    }
    [[nodiscard]] QDBusConnection client() const { return m_bus.client(); }

    // The portal's answer to the request at `handle`, as the Request object sends it.
    void respond(const QString& handle, uint code, const QStringList& uris)
    {
        QDBusMessage signal = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        // A cancelled answer carries no "uris" entry at all, not an empty list.
        QVariantMap results;
        if (!uris.isEmpty())
            results.insert(QStringLiteral("uris"), uris);
        // Order and types make up the signal's signature, "ua{sv}": `code` has to stay a uint and
        // come first. Code 0 means chosen, 1 cancelled and 2 ended in some other way.
        signal << code << results;
        ASSERT_TRUE(m_bus.portalConnection().send(signal));
    }

    // Asks the chooser once; `answer` holds what it handed on, when it did.
    void ask(PortalFileChooser& chooser, bool saving)
    {
        const FileChooser::Request request{QStringLiteral("导出文件夹"), QStringLiteral("澄屿文件夹"),
                                           QStringLiteral("*.quillo"), QStringLiteral("工作.quillo")};
        // The callback captures the fixture itself, so it may be called only while the test lives.
        auto done = [this](std::optional<QString> path) {
            ++answers;
            answer = std::move(path);
        };
        saving ? chooser.saveFile(request, &context, done) : chooser.openFile(request, &context, done);
    }

    FakeFileChooserPortal portal;
    FakeFileChooser fallback;
    QObject context;
    // Tells "not answered yet" from "answered with nothing": in both cases `answer` is empty, so
    // tests wait for this count.
    int answers = 0;
    std::optional<QString> answer;

private:
    FakePortalBus m_bus;
};

// One answer of the portal and the path expected from it; `chosen` is empty where nothing may be
// handed on. PrintTo makes gtest show the row's name and not its raw bytes.
struct ResponseRow {
    const char* name;
    bool saving;
    uint code;
    QStringList uris;
    std::optional<QString> chosen;
    friend void PrintTo(const ResponseRow& row, std::ostream* out) { *out << row.name; }
};

class PortalFileChooserResponseTest : public PortalFileChooserTest,
                                      public ::testing::WithParamInterface<ResponseRow> {};

TEST_P(PortalFileChooserResponseTest, HandsOnWhatThePortalAnswers)
{
    const ResponseRow& row = GetParam();
    serve();
    PortalFileChooser chooser(client(), fallback);

    ask(chooser, row.saving);

    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.requests().size() == 1; }));
    const PortalRequest request = portal.requests().first();
    EXPECT_EQ(request.method, row.saving ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    EXPECT_EQ(request.title, QStringLiteral("导出文件夹"));
    EXPECT_EQ(request.signature, QStringLiteral("a(sa(us))"));
    EXPECT_EQ(request.filterName, QStringLiteral("澄屿文件夹"));
    EXPECT_EQ(request.pattern, QStringLiteral("*.quillo"));
    // The request carries a suggested name in both cases, but only a save may pass it on to the
    // portal.
    EXPECT_EQ(request.currentName, row.saving ? QStringLiteral("工作.quillo") : QString());
    EXPECT_EQ(answers, 0) << "no answer before the portal's";

    respond(request.handle, row.code, row.uris);

    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }));
    EXPECT_EQ(answer, row.chosen);
    // A cancelled choice is an answer too. Falling back to the dialog here would ask the person a
    // second time.
    EXPECT_EQ(fallback.answered, 0);
    EXPECT_TRUE(fallback.opened.isEmpty() && fallback.saved.isEmpty());
}

// The first two rows check that the URI is percent-decoded into a path: "a%20b.quillo" becomes "a
// b.quillo". In the last row the portal reports success with code 0, yet the result is empty
// because the address is not a file.
INSTANTIATE_TEST_SUITE_P(
    Answers, PortalFileChooserResponseTest,
    ::testing::Values(
        ResponseRow{"OpenChosen",
                    false,
                    0,
                    {QStringLiteral("file:///tmp/%E5%B7%A5%E4%BD%9C.quillo")},
                    QStringLiteral("/tmp/工作.quillo")},
        ResponseRow{
            "SaveChosen", true, 0, {QStringLiteral("file:///tmp/a%20b.quillo")}, QStringLiteral("/tmp/a b.quillo")},
        ResponseRow{"OpenCancelled", false, 1, {}, std::nullopt},
        ResponseRow{"SaveCancelled", true, 1, {}, std::nullopt}, ResponseRow{"SaveGivenUp", true, 2, {}, std::nullopt},
        // Only a local file can be written or read.
        ResponseRow{"OpenRemote", false, 0, {QStringLiteral("https://example.invalid/a.quillo")}, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// The answer to the context's request goes with the context.
TEST_F(PortalFileChooserTest, NothingIsHandedOnOnceTheContextIsGone)
{
    serve();
    PortalFileChooser chooser(client(), fallback);
    auto gone = std::make_unique<QObject>();
    bool called = false;
    chooser.openFile({}, gone.get(), [&](std::optional<QString>) { called = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.requests().size() == 1; }));

    // The question is already with the portal when its context goes, so the answer below arrives
    // for a callback that must no longer run.
    gone.reset();
    respond(portal.requests().first().handle, 0, {QStringLiteral("file:///tmp/a.quillo")});
    // A second question through the same chooser takes the place of a fixed pause. Messages from
    // one sender keep their order on the bus, so once the second answer is in, the first has been
    // delivered as well and `called` can be judged.
    ask(chooser, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.requests().size() == 2; }));
    respond(portal.requests().last().handle, 1, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }));
    EXPECT_FALSE(called);
}

// Two ways to be without a portal: a working bus on which nobody owns the portal's name, and a
// connection that was never opened.
enum class NoPortal { noService, noBus };

class PortalFileChooserFallbackTest : public PortalFileChooserTest,
                                      public ::testing::WithParamInterface<std::tuple<NoPortal, bool>> {};

TEST_P(PortalFileChooserFallbackTest, TheDialogAsksWhenNoPortalAnswers)
{
    const auto [missing, saving] = GetParam();
    fallback.answer = QStringLiteral("/tmp/chosen.quillo");
    // QDBusConnection(name) only looks up a connection and opens none, so an unknown name such as
    // "none" gives a disconnected one. The other case uses the live client, with serve()
    // deliberately not called.
    PortalFileChooser chooser(missing == NoPortal::noBus ? QDBusConnection(QStringLiteral("none")) : client(),
                              fallback);

    ask(chooser, saving);

    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }));
    EXPECT_EQ(answer, QStringLiteral("/tmp/chosen.quillo"));
    // The dialog has to be asked once and in the same mode. The suggested name is expected in both
    // modes here, unlike in the portal's OpenFile.
    const QList<FileChooser::Request>& asked = saving ? fallback.saved : fallback.opened;
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().suggestedName, QStringLiteral("工作.quillo"));
    EXPECT_EQ(asked.first().pattern, QStringLiteral("*.quillo"));
    EXPECT_TRUE((saving ? fallback.opened : fallback.saved).isEmpty());
}

// Two kinds of absence times open and save give four tests, named for example NoBusSave.
INSTANTIATE_TEST_SUITE_P(Missing, PortalFileChooserFallbackTest,
                         ::testing::Combine(::testing::Values(NoPortal::noService, NoPortal::noBus), ::testing::Bool()),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param) == NoPortal::noBus ? "NoBus" : "NoService") +
                                    (std::get<1>(row.param) ? "Save" : "Open");
                         });

} // namespace

#include "PortalFileChooserTests.moc"
