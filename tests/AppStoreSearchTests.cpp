/*
 * Drives the App Store client and its response decoder from the outside, against an HTTPS server
 * on the loopback interface that gives scripted answers. The fixture writes the search host into
 * the test bundle's settings, makes the client trust the server's certificate, and turns the
 * callback interface into blocking helpers that run the event loop until an answer comes. What the
 * client did is judged from two sides: the variant it hands back and the requests, tunnels and
 * closed connections the server recorded. Icon tests reuse the fixture but route traffic through
 * the server's proxy port. Decoder tests need no server and pass bodies straight to `decode`, the
 * last group comparing its result with kept text.
 */
#include "AppStoreApplicationSearch.h"
#include "AppStoreResponseDecoder.h"
#include "GoldenFile.h"
#include "LoopbackHttpsServer.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using Kind = AppStoreError::Kind;
using Entries = AppStoreApplicationSearch::Entries;
using SearchResult = AppStoreApplicationSearch::SearchResult;
using IconResult = AppStoreApplicationSearch::IconResult;
using Response = LoopbackHttpsServer::Response;
using Ending = Response::Ending;
using QueryItems = QList<std::pair<QString, QString>>;

// GoogleTest finds these printers by argument-dependent lookup, so they stand in the global
// namespace beside the types they print. Inside the anonymous namespace below they would not be
// found for these types.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Some bodies here are four million bytes long, so a failed comparison prints the size and at most
// the first 60 bytes.
static void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.size() << " bytes \"" << bytes.left(60).toStdString() << (bytes.size() > 60 ? "…" : "") << '"';
}

// Missing optional values print as "-". Not every field is shown: two entries that differ only in
// `iconFile` print alike.
static void PrintTo(const ApplicationCatalogEntry& entry, std::ostream* out)
{
    *out << "{" << entry.bundleIdentifier.toStdString() << ", " << entry.name.toStdString() << ", "
         << entry.category.toStdString() << ", id " << (entry.storeID ? std::to_string(*entry.storeID) : "-")
         << ", store " << (entry.storeURL ? entry.storeURL->toString().toStdString() : "-") << ", artwork "
         << (entry.artworkURL ? entry.artworkURL->toString().toStdString() : "-") << "}";
}

namespace {

constexpr int waitLimit = 15000; // milliseconds; only reached when something is broken
const QString artworkSuffix = QStringLiteral(".artwork.test");

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// added later. The final return covers a value outside the listed ones.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::transport:
        return "transport";
    case Kind::cancelled:
        return "cancelled";
    case Kind::badServerResponse:
        return "badServerResponse";
    case Kind::decoding:
        return "decoding";
    case Kind::fileRead:
        return "fileRead";
    }
    return "?";
}

// Works for searches and icons alike, since both results are variants with `AppStoreError` as one
// alternative. It returns an `AssertionResult` rather than a bool so that `EXPECT_TRUE` can say
// which other kind turned up, or that there was no failure at all.
template <typename Result> testing::AssertionResult failsWith(const Result& result, Kind kind)
{
    const auto* failure = std::get_if<AppStoreError>(&result);
    if (!failure)
        return testing::AssertionFailure() << "it succeeded";
    if (failure->kind != kind)
        return testing::AssertionFailure()
               << "it failed with " << kindName(failure->kind) << ": " << failure->description.toStdString();
    return testing::AssertionSuccess();
}

// The entries of a successful search; a failure fails the test.
Entries entries(const SearchResult& result)
{
    // `ADD_FAILURE` marks the test as failed but lets it run on, so an empty list is returned for
    // the caller to work with. A check such as `entries(...).isEmpty()` therefore cannot hide a
    // failed search, even though the empty list satisfies it.
    if (const auto* failure = std::get_if<AppStoreError>(&result)) {
        ADD_FAILURE() << "the search failed with " << kindName(failure->kind) << ": "
                      << failure->description.toStdString();
        return {};
    }
    return std::get<Entries>(result);
}

// Passing `{}` gives `{"results":[]}`, a valid answer with nothing found.
QByteArray responseBody(const QJsonArray& results)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("results"), results}}).toJson(QJsonDocument::Compact);
}

// Just the identifier and the name, which suffice for a result to be taken. Tests insert further
// keys into the returned object, or build the object by hand to leave one of these two out.
QJsonObject item(const QString& bundleId, const QString& name)
{
    return {{QStringLiteral("bundleId"), bundleId}, {QStringLiteral("trackName"), name}};
}

Response reply(int status, const QByteArray& body, Ending ending = Ending::complete, QList<QByteArray> headers = {})
{
    return Response{status, body, ending, std::move(headers)};
}

// A valid search response of exactly `size` bytes, with no results.
QByteArray responseOfSize(qsizetype size)
{
    // The fixed parts take 25 and 2 bytes, so a size of 4,000,000 is filled with 3,999,973 times
    // 'x'. The size must be at least 27. The text stays valid JSON at each such size, so a refusal
    // can only come from the length, not from decoding.
    const QByteArray head = R"({"results":[],"padding":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// Builds the expected value of a decoded entry. The values go in by position, so this must follow
// the field order of `ApplicationCatalogEntry`. A test that needs `iconFile` sets it afterwards.
ApplicationCatalogEntry entry(const QString& identifier, const QString& name, const QString& category,
                              std::optional<qint64> storeID = {}, std::optional<QUrl> storeURL = {},
                              std::optional<QUrl> artworkURL = {})
{
    return {identifier, name, category, {}, storeID, storeURL, artworkURL, std::nullopt};
}

// A client of its own (an empty cache) against a fresh loopback server,
// which the bundle's settings name as the search host.
class AppStoreSearchTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        // A fatal failure in `SetUp` keeps GoogleTest from running the test body, so a server that
        // could not start is reported once here instead of as a string of failed searches.
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        useSearchHost(QStringLiteral("127.0.0.1:%1").arg(server.port()));
        // Without this certificate the TLS handshake fails before a request is sent, as
        // `AServerItDoesNotTrustIsATransportError` shows. Setting no proxy keeps a proxy
        // configured on the machine out of the way.
        client.transport().trustCertificatesForTesting({LoopbackHttpsServer::certificate()});
        client.transport().setProxyForTesting(QNetworkProxy::NoProxy);
    }

    // Each call starts again from the standard settings and writes both values, so nothing from an
    // earlier call stays behind. Tests call it between searches and expect the next request to
    // follow the new values.
    void useSettings(const QString& searchHost, const QString& suffix)
    {
        QVariantMap info = TestEnvironment::standardInfo();
        info.insert(QStringLiteral("QuilloAppStoreSearchHost"), searchHost);
        info.insert(QStringLiteral("QuilloAppStoreArtworkHostSuffix"), suffix);
        environment.writeInfo(info);
    }
    void useSearchHost(const QString& host) { useSettings(host, artworkSuffix); }

    // The handler outlives this call, so it holds its own copy of the response. It gives that same
    // response to each request until another handler is set.
    void answer(const Response& response)
    {
        server.setHandler([response](const LoopbackHttpsServer::Request&) { return response; });
    }
    void answer(const QByteArray& body) { answer(reply(200, body)); }

    // Turns the callback into a return value. The searcher is a parameter so that a test can use a
    // client set up differently from the fixture's.
    SearchResult search(AppStoreApplicationSearch& searcher, const QString& name, const QString& country = "cn",
                        const CancellationToken& cancellation = {})
    {
        std::optional<SearchResult> result;
        searcher.search(
            name, country, nullptr, [&](const SearchResult& answer) { result = answer; }, cancellation);
        if (!QTest::qWaitFor([&] { return result.has_value(); }, waitLimit)) {
            ADD_FAILURE() << "no answer";
            return AppStoreError{Kind::transport, QStringLiteral("no answer")};
        }
        return *result;
    }
    SearchResult search(const QString& name, const QString& country = "cn", const CancellationToken& cancellation = {})
    {
        return search(client, name, country, cancellation);
    }

    // Counts from the start of the test and does not go back. Tests that loop take the count
    // beforehand and check the difference.
    qsizetype requestCount() const { return server.requests().size(); }
    // Returns once the server has seen at least this many requests, or false after the time limit.
    // It lets a test act while a request is known to be under way.
    bool waitForRequests(qsizetype count)
    {
        return QTest::qWaitFor([&] { return requestCount() >= count; }, waitLimit);
    }

    // Declared before the client, so it is built first and destroyed last: the client never
    // outlives the server it talks to.
    LoopbackHttpsServer server;
    AppStoreApplicationSearch client;
};

// Checks the query as the server decodes it, not its raw spelling, so the client may choose how it
// escapes characters as long as the meaning survives.
TEST_F(AppStoreSearchTest, RequestsSoftwareWithTheTrimmedNameAsTyped)
{
    struct Case {
        QString typed;
        QString country;
        QString term;
    };
    // Whitespace goes from both ends but stays inside, including the wide space in the fourth
    // case. The typed "100%25" must arrive as "100%25": if its percent sign were sent unescaped,
    // the server would decode it to "100%". Likewise a bare "&" or "#" would cut the term short.
    const Case cases[] = {
        {QStringLiteral("  WeChat Pay \n"), QStringLiteral("cn"), QStringLiteral("WeChat Pay")},
        {QStringLiteral("100%25 & a=b"), QStringLiteral("us"), QStringLiteral("100%25 & a=b")},
        {QStringLiteral("C++ #1 ?x"), QStringLiteral("cn"), QStringLiteral("C++ #1 ?x")},
        {QStringLiteral("\t微信　支付 "), QStringLiteral("cn"), QStringLiteral("微信　支付")},
        {QStringLiteral("Café"), QStringLiteral("us"), QStringLiteral("Café")},
    };
    answer(responseBody({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const qsizetype before = requestCount();
        entries(search(c.typed, c.country));
        // Has to hold before `last()` is looked at, or the checks below would read the request of
        // the case before.
        ASSERT_EQ(requestCount(), before + 1);
        const auto& request = server.requests().last();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path(), "/search");
        const QueryItems expected{{QStringLiteral("term"), c.term},
                                  {QStringLiteral("country"), c.country},
                                  {QStringLiteral("entity"), QStringLiteral("software")},
                                  {QStringLiteral("limit"), QStringLiteral("40")}};
        EXPECT_EQ(request.queryItems(), expected) << request.target.toStdString();
        // A server that reads "+" as a space must read the same.
        EXPECT_EQ(request.queryItems(true), expected) << request.target.toStdString();
    }
}

// The setting may name an address or a host name, each with a port, and the `Host` header must
// repeat it exactly. Anything more, such as a path, makes the search fail without a request.
TEST_F(AppStoreSearchTest, SearchHostSettingTakesAHostAndPort)
{
    answer(responseBody({item("com.example.app", "App")}));
    for (const QString& form : {QStringLiteral("127.0.0.1:%1"), QStringLiteral("localhost:%1")}) {
        const QString host = form.arg(server.port());
        SCOPED_TRACE(host.toStdString());
        useSearchHost(host);
        // The host text doubles as the search name, which gives each round a name not searched
        // before. A repeated name would be answered from the cache and never reach the new host.
        EXPECT_EQ(entries(search(host)).size(), 1);
        EXPECT_EQ(server.requests().last().header("host"), host.toLatin1());
    }
    const qsizetype before = requestCount();
    useSearchHost(QStringLiteral("127.0.0.1:%1/search").arg(server.port()));
    EXPECT_TRUE(failsWith(search(QStringLiteral("path")), Kind::transport));
    EXPECT_EQ(requestCount(), before);
}

// Covers the choice between the two artwork sizes, the fallback category "应用", and null values,
// which count the same as absent keys.
TEST_F(AppStoreSearchTest, MapsResultsToEntries)
{
    const QString store = QStringLiteral("https://apps.apple.com/cn/app/id414478124");
    const QString big = QStringLiteral("https://is1.artwork.test/512.png");
    const QString small = QStringLiteral("https://is1.artwork.test/100.png");
    // Has both artwork URLs, and the 512 one must win. The two results after it have only the 100
    // one to offer, once because the larger key is absent and once because it is null.
    QJsonObject full = item(QStringLiteral("com.tencent.xin"), QStringLiteral("微信"));
    full.insert(QStringLiteral("trackId"), 414478124);
    full.insert(QStringLiteral("trackViewUrl"), store);
    full.insert(QStringLiteral("primaryGenreName"), QStringLiteral("社交"));
    full.insert(QStringLiteral("artworkUrl512"), big);
    full.insert(QStringLiteral("artworkUrl100"), small);
    full.insert(QStringLiteral("description"), 42); // keys not read may hold anything
    full.insert(QStringLiteral("screenshotUrls"), QJsonArray{1, QStringLiteral("not a url")});
    QJsonObject smallOnly = item(QStringLiteral("com.example.small"), QStringLiteral("Small"));
    smallOnly.insert(QStringLiteral("artworkUrl100"), small);
    QJsonObject nulls = item(QStringLiteral("com.example.nulls"), QStringLiteral("Nulls"));
    for (const char* key : {"trackId", "trackViewUrl", "primaryGenreName", "artworkUrl512"})
        nulls.insert(QLatin1String(key), QJsonValue::Null);
    nulls.insert(QStringLiteral("artworkUrl100"), small);
    // The surrounding whitespace must survive into the entry: the identifier is accepted, but it
    // is not trimmed in the result.
    const QJsonObject spaced = item(QStringLiteral(" com.example.spaced\n"), QStringLiteral("Spaced"));

    answer(responseBody({full, smallOnly, nulls, spaced}));
    const Entries expected{
        entry(QStringLiteral("com.tencent.xin"), QStringLiteral("微信"), QStringLiteral("社交"), 414478124, QUrl(store),
              QUrl(big)),
        entry(QStringLiteral("com.example.small"), QStringLiteral("Small"), QStringLiteral("应用"), {}, {},
              QUrl(small)),
        entry(QStringLiteral("com.example.nulls"), QStringLiteral("Nulls"), QStringLiteral("应用"), {}, {},
              QUrl(small)),
        entry(QStringLiteral(" com.example.spaced\n"), QStringLiteral("Spaced"), QStringLiteral("应用")),
    };
    EXPECT_EQ(entries(search(QStringLiteral("微信"))), expected);
}

// Of the ten results three remain. The first five have no identifier or one of the wrong form, the
// sixth has no name, and the eighth repeats the seventh. An unusable or repeated result is dropped
// quietly, unlike one with a value of the wrong type, which fails the whole answer.
TEST_F(AppStoreSearchTest, SkipsUnusableItemsAndLaterDuplicates)
{
    answer(responseBody({
        QJsonObject{{QStringLiteral("trackName"), QStringLiteral("No identifier")}},
        item(QStringLiteral("com.example_app"), QStringLiteral("Underscore")),
        item(QStringLiteral("com..example"), QStringLiteral("Empty piece")),
        item(QStringLiteral("example"), QStringLiteral("One piece")),
        item(QStringLiteral("com.例子.app"), QStringLiteral("Not ASCII")),
        QJsonObject{{QStringLiteral("bundleId"), QStringLiteral("com.example.dup")}}, // no name: not taken
        item(QStringLiteral("com.example.dup"), QStringLiteral("First named")),
        item(QStringLiteral("com.example.dup"), QStringLiteral("Duplicate")),
        item(QStringLiteral(" com.example.dup"), QStringLiteral("Other text")), // identifiers compare as received
        item(QStringLiteral("com.example.blank"), QString()),
    }));
    QStringList names;
    for (const ApplicationCatalogEntry& e : entries(search(QStringLiteral("dup"))))
        names.append(e.name);
    // "First named" shows that the nameless result before it did not claim the identifier. The
    // last name is empty but present, and that is enough for the result to be kept.
    EXPECT_EQ(names, QStringList({QStringLiteral("First named"), QStringLiteral("Other text"), QString()}));
}

// The server gives the same body throughout, so equal entries alone would prove nothing. The
// request count is what shows the cache at work: one for the three spellings of "wechat" in "cn",
// a second for "us", and a third for the two spellings of "nothing".
TEST_F(AppStoreSearchTest, AnswersAreCachedByRegionAndLowerCasedName)
{
    answer(responseBody({item(QStringLiteral("com.tencent.xin"), QStringLiteral("微信"))}));
    const Entries first = entries(search(QStringLiteral("  WeChat ")));
    EXPECT_EQ(requestCount(), 1);
    EXPECT_EQ(entries(search(QStringLiteral("wechat"))), first);
    EXPECT_EQ(entries(search(QStringLiteral("WECHAT\t"))), first);
    EXPECT_EQ(requestCount(), 1);
    entries(search(QStringLiteral("wechat"), QStringLiteral("us")));
    EXPECT_EQ(requestCount(), 2);

    // An empty answer is an answer too.
    answer(responseBody({}));
    EXPECT_TRUE(entries(search(QStringLiteral("nothing"))).isEmpty());
    EXPECT_TRUE(entries(search(QStringLiteral("Nothing"))).isEmpty());
    EXPECT_EQ(requestCount(), 3);
}

// The region must be exactly "cn" or "us" here: other case, a leading space or an empty text is
// not accepted. Such a search succeeds with no entries instead of failing. The server stands ready
// with one entry, so an empty list also shows that it was not asked.
TEST_F(AppStoreSearchTest, BlankNamesAndOtherRegionsSendNothing)
{
    answer(responseBody({item(QStringLiteral("com.example.app"), QStringLiteral("App"))}));
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("cn")},
        {QStringLiteral(" \n\t　"), QStringLiteral("us")},
        {QStringLiteral("app"), QStringLiteral("CN")},
        {QStringLiteral("app"), QStringLiteral("jp")},
        {QStringLiteral("app"), QStringLiteral(" cn")},
        {QStringLiteral("app"), QString()},
    };
    for (const auto& [name, country] : cases) {
        SCOPED_TRACE((name + QLatin1Char('/') + country).toStdString());
        EXPECT_TRUE(entries(search(name, country)).isEmpty());
    }
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(AppStoreSearchTest, StatusOtherThan200IsABadServerResponseAndNotCached)
{
    // The body would decode if it were looked at, so the failure can come only from the status.
    const QByteArray valid = responseBody({item(QStringLiteral("com.example.app"), QStringLiteral("App"))});
    // Sent with all three statuses, though it matters for 301. It points back to this same server,
    // so a client that followed it would add a second request to the count.
    const QByteArray redirect = "Location: https://127.0.0.1:" + QByteArray::number(server.port()) + "/elsewhere";
    for (const int status : {404, 500, 301}) {
        SCOPED_TRACE(status);
        const QString name = QStringLiteral("status %1").arg(status);
        answer(reply(status, valid, Ending::complete, {redirect}));
        const qsizetype before = requestCount();
        EXPECT_TRUE(failsWith(search(name), Kind::badServerResponse));
        EXPECT_EQ(requestCount(), before + 1); // a redirect is not followed

        // The same name is searched again with a good answer. One entry and one more request show
        // that the failure was not remembered.
        answer(valid);
        EXPECT_EQ(entries(search(name)).size(), 1);
        EXPECT_EQ(requestCount(), before + 2);
    }
}

// The limit is inclusive: 4,000,000 bytes pass and 4,000,001 do not. It is tried both with an
// announced length and with a body that ends when the connection closes, where the client learns
// the size only by counting.
TEST_F(AppStoreSearchTest, BodiesOfAtMostFourMillionBytesAreAccepted)
{
    struct Case {
        qsizetype size;
        Ending ending;
        bool accepted;
    };
    const Case cases[] = {
        {4'000'000, Ending::complete, true},
        {4'000'000, Ending::untilClose, true},
        {4'000'001, Ending::complete, false},
        {4'000'001, Ending::untilClose, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size
                                        << (c.ending == Ending::complete ? " with a length" : " until close"));
        answer(Response{200, responseOfSize(c.size), c.ending, {}});
        // Size and ending are part of the name because accepted answers are cached. Under one
        // shared name the second case would be answered without a request.
        const SearchResult result = search(QStringLiteral("size %1 %2").arg(c.size).arg(int(c.ending)));
        if (c.accepted)
            EXPECT_TRUE(entries(result).isEmpty());
        else
            EXPECT_TRUE(failsWith(result, Kind::badServerResponse));
    }
}

TEST_F(AppStoreSearchTest, AnOversizedBodyIsRefusedBeforeItEnds)
{
    // The body never ends: only a client that counts as it reads can answer.
    for (const int status : {200, 404}) {
        SCOPED_TRACE(status);
        // One byte over the limit, after which the connection stays open. With status 404 the
        // limit must hold as well: the client may not wait for the end of an error body either.
        answer(reply(status, responseOfSize(4'000'001), Ending::heldOpen));
        // Both statuses lead to the same error kind, so the closed connection is checked too. The
        // count is taken before the search and polled afterwards, because the server may notice
        // the closing later than the client answers.
        const int closed = server.closedByClient();
        EXPECT_TRUE(failsWith(search(QStringLiteral("endless %1").arg(status)), Kind::badServerResponse));
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == closed + 1; }, waitLimit));
    }
}

// One bad value spoils the whole answer: no entries are returned, not even the good ones before
// it.
TEST_F(AppStoreSearchTest, ResponsesThatDoNotDecodeFailWhole)
{
    // From the top: text that is not complete JSON, a root or `results` of the wrong shape, then a
    // single field with a wrong value. The number 18446744073709551615 is 2^64 - 1, beyond the
    // largest `qint64`, 9223372036854775807. An empty artwork URL is an error, while a null one
    // counts as absent in `MapsResultsToEntries`.
    const char* bodies[] = {
        "not json",
        "",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App"})",
        R"([])",
        R"({})",
        R"({"resultCount":0})",
        R"({"results":null})",
        R"({"results":{}})",
        R"({"results":[1]})",
        R"({"results":[{"bundleId":5,"trackName":"App"}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":true}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","primaryGenreName":[]}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","trackId":"414"}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","trackId":1.5}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","trackId":18446744073709551615}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","trackViewUrl":7}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","trackViewUrl":"not a url"}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","artworkUrl512":"https://a b.test/i.png"}]})",
        R"({"results":[{"bundleId":"com.example.app","trackName":"App","artworkUrl100":""}]})",
        // An item that would be skipped is still read first.
        R"({"results":[{"bundleId":"com.example.app","trackName":"App"},{"trackName":5}]})",
    };
    // Numbers the searches "bad 1", "bad 2" and so on, so that no two bodies share a name.
    int n = 0;
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        answer(QByteArray(body));
        EXPECT_TRUE(failsWith(search(QStringLiteral("bad %1").arg(++n)), Kind::decoding));
    }
    answer(responseBody({}));
    // Searches the first name once more. A request must go out, since a failed decoding may not
    // fill the cache.
    const qsizetype before = requestCount();
    entries(search(QStringLiteral("bad 1")));
    EXPECT_EQ(requestCount(), before + 1); // nothing was cached
}

// Long answers are read in ranges by several threads; what comes out must
// not show it.
TEST(AppStoreResponseTest, LongAnswersKeepTheirOrderAndTheirFirstFailure)
{
    constexpr int count = 1000;
    QJsonArray results;
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        // Every tenth result repeats the identifier of one taken far earlier.
        const int owner = i % 10 == 9 ? i - 505 : i;
        // For i = 509 the owner is 4, so it repeats app4. For i = 9 up to 499 the difference is
        // negative and `max` makes it 0, so these repeat app0. An owner above 0 ends in 4 and is
        // thus itself a first occurrence. That leaves 900 of the 1000 names expected.
        results.append(
            item(QStringLiteral("com.example.app%1").arg(std::max(owner, 0)), QStringLiteral("App %1").arg(i)));
        if (owner == i)
            expected.append(QStringLiteral("App %1").arg(i));
    }
    QStringList names;
    for (const ApplicationCatalogEntry& e : entries(AppStoreResponseDecoder::decode(responseBody(results))))
        names.append(e.name);
    EXPECT_EQ(names, expected);

    // Breaks two results, the later one first. Both, at 899 and 699, are repeats that would be
    // dropped as duplicates, yet their values are still checked.
    QJsonArray broken = results;
    for (const int at : {899, 699}) {
        QJsonObject bad = broken.at(at).toObject();
        bad.insert(QStringLiteral("trackId"), QStringLiteral("not a number"));
        broken.replace(at, bad);
    }
    const SearchResult result = AppStoreResponseDecoder::decode(responseBody(broken));
    ASSERT_TRUE(failsWith(result, Kind::decoding));
    // The message counts from one, so index 699 is "result 700". The earlier of the two must be
    // reported, whichever was met first while reading. The comma in the prefix keeps a longer
    // number from matching.
    EXPECT_TRUE(std::get<AppStoreError>(result).description.startsWith(QStringLiteral("result 700,")))
        << std::get<AppStoreError>(result).description.toStdString();
}

// A URL is valid exactly when QUrl's strict parser takes it, however the
// decoder comes to know it.
TEST(AppStoreResponseTest, URLTextsAreValidAsQUrlStrictlyParsesThem)
{
    // A label in a host name may have at most 63 characters, so 64 is the first length that is too
    // long.
    const QString longLabel(64, QLatin1Char('a'));
    const QString texts[] = {
        QStringLiteral(
            "https://is1-ssl.mzstatic.com/image/thumb/Purple/v4/aa/AppIcon-0-1x_U007emarketing.png/512x512bb.jpg"),
        QStringLiteral("https://apps.apple.com/cn/app/%E5%BE%AE%E4%BF%A1/id414478124?uo=4"),
        QStringLiteral("http://example.com"),
        QStringLiteral("https://example.com:443/a?b=c&d=e;f#frag"),
        QStringLiteral("https://example.com:65535/"),
        QStringLiteral("https://example.com:65536/"),
        QStringLiteral("https://example.com:/"),
        QStringLiteral("https://example.com?x"),
        QStringLiteral("https://example.com#x"),
        QStringLiteral("https://example.com/a?b?c/d:@!$'()*+,"),
        QStringLiteral("https://example.com/%00%ff"),
        QStringLiteral("https://x.y/%41%2f%2F"),
        QStringLiteral("https://a--b.example.com:00080/"),
        QStringLiteral("https://a.com/a?b#c?d/e:@"),
        QStringLiteral("https://a.com/&'()*+,;=!$~._-"),
        QStringLiteral("https://a.com?"),
        QStringLiteral("https://example.com/a%2"),
        QStringLiteral("https://example.com/a%zz"),
        QStringLiteral("https://example.com/a b"),
        QStringLiteral("https://example.com/a|b"),
        QStringLiteral("https://example.com/a^b"),
        QStringLiteral("https://example.com/a`b"),
        QStringLiteral("https://example.com/{a}"),
        QStringLiteral("https://example.com/a\\b"),
        QStringLiteral("https://example.com/a\"b"),
        QStringLiteral("https://example.com/<a>"),
        QStringLiteral("https://example.com/[a]"),
        QStringLiteral("https://example.com/a#b#c"),
        QStringLiteral("https://example.com/é"),
        QStringLiteral("https://Example.COM/a"),
        QStringLiteral("https://-example.com/"),
        QStringLiteral("https://example-.com/"),
        QStringLiteral("https://exa_mple.com/"),
        QStringLiteral("https://xn--fiqs8s.cn/"),
        QStringLiteral("https://xn--zz.cn/"),
        QStringLiteral("https://例子.cn/"),
        QStringLiteral("https://1.2.3.4/"),
        QStringLiteral("https://999.1.1.1/"),
        QStringLiteral("https://a..b/"),
        QStringLiteral("https://a.b./"),
        QStringLiteral("https://user:pw@example.com/"),
        QStringLiteral("https://%1.com/").arg(longLabel),
        QStringLiteral("https://"),
        QStringLiteral("https:example.com"),
        QStringLiteral("mailto:a@b.c"),
        QStringLiteral("/relative/path"),
        QStringLiteral("icon.png"),
        QString(),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Both artwork keys carry the same text, because the one that is only checked must be
        // judged by the same rule as the one that is kept.
        QJsonObject result = item(QStringLiteral("com.example.app"), QStringLiteral("App"));
        result.insert(QStringLiteral("artworkUrl512"), text); // kept
        result.insert(QStringLiteral("artworkUrl100"), text); // only checked
        const SearchResult decoded = AppStoreResponseDecoder::decode(responseBody({result}));
        const QUrl strict(text, QUrl::StrictMode);
        // The expectation is worked out by `QUrl` at run time instead of being listed, so the
        // texts need no verdict beside them. Strict parsing also takes relative references such as
        // "icon.png", and the decoder must then accept them too. Whether such artwork is
        // downloaded is decided later, in `iconData`.
        if (text.isEmpty() || !strict.isValid()) {
            EXPECT_TRUE(failsWith(decoded, Kind::decoding));
            continue;
        }
        const Entries found = entries(decoded);
        ASSERT_EQ(found.size(), 1);
        // Compared with the strictly parsed URL, so a shortcut in the decoder may not change the
        // URL it yields.
        EXPECT_EQ(found.first().artworkURL, strict);
    }
}

// Calls the client directly, because the `search` helper would block until the answer and leave no
// moment to cancel in between.
TEST_F(AppStoreSearchTest, CancellingWhileWaitingAbandonsTheRequest)
{
    answer(Response{200, {}, Ending::silent, {}});
    CancellationToken token;
    std::optional<SearchResult> result;
    client.search(
        QStringLiteral("slow"), QStringLiteral("cn"), nullptr, [&](const SearchResult& r) { result = r; }, token);
    // The request has to reach the server before the token is cancelled. Cancelled earlier, this
    // would become the case of `ACancelledTokenSendsNothing`.
    ASSERT_TRUE(waitForRequests(1));
    token.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, waitLimit));
    EXPECT_TRUE(failsWith(*result, Kind::cancelled));
    // Reporting the cancellation is not enough: the connection must be dropped as well, which the
    // server sees as closed by the client.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 1; }, waitLimit));

    answer(responseBody({}));
    entries(search(QStringLiteral("slow")));
    EXPECT_EQ(requestCount(), 2); // the cancelled search left nothing behind
}

// Aims at the moment when the whole body is there but the client has not yet handled it. The
// cancellation must still win over the finished download.
TEST_F(AppStoreSearchTest, CancellingJustAfterTheBodyArrivedStillCancels)
{
    // Relies on the manager being a child object of the client. The assertion stops the test if
    // that changes, before the pointer is used.
    auto* network = client.findChild<QNetworkAccessManager*>();
    ASSERT_NE(network, nullptr);
    CancellationToken token;
    // The manager hears of a finished reply before the client does.
    const auto connection =
        QObject::connect(network, &QNetworkAccessManager::finished, network, [token] { token.cancel(); });
    answer(responseBody({item(QStringLiteral("com.example.app"), QStringLiteral("App"))}));
    EXPECT_TRUE(failsWith(search(QStringLiteral("late"), QStringLiteral("cn"), token), Kind::cancelled));
    QObject::disconnect(connection);

    // The body had arrived in full the first time, yet this search needs a second request: an
    // answer that was cancelled may not enter the cache.
    EXPECT_EQ(entries(search(QStringLiteral("late"))).size(), 1);
    EXPECT_EQ(requestCount(), 2);
}

// The token is cancelled before the search starts. The caller still gets its answer, with kind
// `cancelled`, and the server gets no request.
TEST_F(AppStoreSearchTest, ACancelledTokenSendsNothing)
{
    answer(responseBody({}));
    CancellationToken token;
    token.cancel();
    EXPECT_TRUE(failsWith(search(QStringLiteral("never"), QStringLiteral("cn"), token), Kind::cancelled));
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(AppStoreSearchTest, NoServerIsATransportError)
{
    // Listening for a moment lets the system pick a free port. After closing, the number belongs
    // to no listener, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    useSearchHost(QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_TRUE(failsWith(search(QStringLiteral("nobody")), Kind::transport));
}

TEST_F(AppStoreSearchTest, AServerItDoesNotTrustIsATransportError)
{
    // A client of its own without the test certificate. The handshake fails before HTTP begins,
    // which is why the server counts no request.
    AppStoreApplicationSearch untrusting;
    untrusting.transport().setProxyForTesting(QNetworkProxy::NoProxy);
    answer(responseBody({}));
    EXPECT_TRUE(failsWith(search(untrusting, QStringLiteral("stranger")), Kind::transport));
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(AppStoreSearchTest, ASilentServerTimesOut)
{
    // Must stay well under `waitLimit`, so that the answer comes from the client's own timeout. If
    // the helper gave up first, its `ADD_FAILURE` would fail the test in spite of the matching
    // kind.
    client.transport().setTransferTimeoutForTesting(200);
    answer(Response{200, {}, Ending::silent, {}});
    EXPECT_TRUE(failsWith(search(QStringLiteral("silence")), Kind::transport));
}

TEST_F(AppStoreSearchTest, KeepsNoCookies)
{
    // The cookie's path and its `Secure` flag fit the next request, so a client that stored
    // cookies would send it back.
    answer(Response{200, responseBody({}), Ending::complete, {"Set-Cookie: session=secret; Path=/; Secure"}});
    entries(search(QStringLiteral("first")));
    entries(search(QStringLiteral("second")));
    // Two different names are searched so that the second one is not answered from the cache. With
    // a single request the loop below would prove nothing, as the cookie is set only by the first
    // reply.
    ASSERT_EQ(requestCount(), 2);
    for (const auto& request : server.requests()) {
        EXPECT_TRUE(request.header("cookie").isEmpty());
        EXPECT_TRUE(request.header("authorization").isEmpty());
    }
}

// Icons come through the server's proxy port, so made-up artwork hosts
// reach it and nothing else is reachable.
class AppStoreIconTest : public AppStoreSearchTest {
protected:
    // The base class must run first: it sets the client to use no proxy, and the setting made here
    // has to replace that.
    void SetUp() override
    {
        AppStoreSearchTest::SetUp();
        client.transport().setProxyForTesting(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.proxyPort()));
    }

    // Waits in the same way as `search`. A result without an error may still hold an empty
    // optional, which means there is no icon to show.
    IconResult icon(const ApplicationCatalogEntry& application)
    {
        std::optional<IconResult> result;
        client.iconData(application, nullptr, [&](const IconResult& answer) { result = answer; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, waitLimit)) {
            ADD_FAILURE() << "no answer";
            return AppStoreError{Kind::transport, QStringLiteral("no answer")};
        }
        return *result;
    }
    // For tests in which only the artwork URL matters; the entry around it is filler.
    IconResult icon(const std::optional<QUrl>& artwork)
    {
        return icon(
            entry(QStringLiteral("com.example.app"), QStringLiteral("App"), QStringLiteral("应用"), {}, {}, artwork));
    }

    // Not text: a NUL and a byte that is no UTF-8 must come through as they are.
    const QByteArray image = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1, '\0') + "\xff icon bytes";
};

// Artwork that may not be fetched is not an error: the answer is a success holding no bytes.
// Nothing may be sent for it, and the tunnels the proxy recorded show that.
TEST_F(AppStoreIconTest, DownloadsOnlyHttpsArtworkFromArtworkHosts)
{
    struct Case {
        QString suffix;
        std::optional<QString> url;
        QByteArray tunnel; // empty: no request may be made
    };
    // Names the running server itself, so a download would be possible. It is refused because the
    // host does not lie under the artwork suffix.
    const QString direct = QStringLiteral("https://127.0.0.1:%1/icon.png").arg(server.port());
    // The suffix means the same with or without its leading dot. In both forms "evilartwork.test"
    // is refused, as a match must begin at a dot. With the dotted form "artwork.test" itself is
    // tried and refused as well. Tunnels are named by lower-case host and port, with 443 when the
    // URL gives none.
    const Case cases[] = {
        {artworkSuffix, QStringLiteral("https://is1.artwork.test/a/icon.png"), "is1.artwork.test:443"},
        {artworkSuffix, QStringLiteral("https://IS5-SSL.Artwork.TEST:8443/icon.png"), "is5-ssl.artwork.test:8443"},
        {artworkSuffix, QStringLiteral("https://a.b.artwork.test/icon.png"), "a.b.artwork.test:443"},
        {QStringLiteral("artwork.test"), QStringLiteral("https://is1.artwork.test/icon.png"), "is1.artwork.test:443"},
        {artworkSuffix, std::nullopt, {}},
        {artworkSuffix, QStringLiteral("http://is1.artwork.test/icon.png"), {}},
        {artworkSuffix, QStringLiteral("ftp://is1.artwork.test/icon.png"), {}},
        {artworkSuffix, QStringLiteral("https://artwork.test/icon.png"), {}},
        {artworkSuffix, QStringLiteral("https://evilartwork.test/icon.png"), {}},
        {QStringLiteral("artwork.test"), QStringLiteral("https://evilartwork.test/icon.png"), {}},
        {artworkSuffix, QStringLiteral("https://is1.artwork.test.evil.test/icon.png"), {}},
        {artworkSuffix, direct, {}},
        {artworkSuffix, QStringLiteral("icon.png"), {}},
    };
    server.setHandler([this](const LoopbackHttpsServer::Request&) { return reply(200, image); });
    for (const Case& c : cases) {
        SCOPED_TRACE((c.suffix + QLatin1Char(' ') + c.url.value_or(QStringLiteral("(none)"))).toStdString());
        useSettings(QStringLiteral("127.0.0.1:%1").arg(server.port()), c.suffix);
        const qsizetype before = server.tunnels().size();
        const IconResult result = icon(c.url ? std::optional<QUrl>(QUrl(*c.url)) : std::nullopt);
        const auto* bytes = std::get_if<std::optional<QByteArray>>(&result);
        // The pointer is used below, so the test must stop here if it is null. The message is put
        // together only on failure, when the variant does hold an error; on success `std::get`
        // would throw.
        ASSERT_NE(bytes, nullptr) << "it failed: " << std::get<AppStoreError>(result).description.toStdString();
        if (c.tunnel.isEmpty()) {
            EXPECT_FALSE(bytes->has_value());
            EXPECT_EQ(server.tunnels().size(), before);
        } else {
            EXPECT_EQ(*bytes, image);
            ASSERT_EQ(server.tunnels().size(), before + 1);
            EXPECT_EQ(server.tunnels().last(), c.tunnel);
        }
    }
    // Four of the cases name a tunnel. The total also catches a request that went to the server
    // without one.
    EXPECT_EQ(requestCount(), 4);
}

// The status check and the size limit of searches hold for downloads too. The content is not
// examined: a run of the letter 'i' passes as an icon.
TEST_F(AppStoreIconTest, ArtworkAnswersAreCheckedLikeSearches)
{
    const Response responses[] = {
        reply(404, image),
        reply(200, QByteArray(4'000'001, 'i')),
        reply(200, QByteArray(4'000'001, 'i'), Ending::untilClose),
    };
    for (const Response& response : responses) {
        SCOPED_TRACE(testing::Message() << response.status << " " << response.body.size());
        answer(response);
        EXPECT_TRUE(
            failsWith(icon(QUrl(QStringLiteral("https://is1.artwork.test/icon.png"))), Kind::badServerResponse));
    }
    // The same URL as in the three failures before, now with a body of exactly the limit. It must
    // succeed, so a failure is not held against the URL.
    answer(reply(200, QByteArray(4'000'000, 'i')));
    const IconResult result = icon(QUrl(QStringLiteral("https://is1.artwork.test/icon.png")));
    ASSERT_TRUE(std::holds_alternative<std::optional<QByteArray>>(result));
    EXPECT_EQ(std::get<std::optional<QByteArray>>(result)->size(), 4'000'000);
}

// The entry has both a shipped icon and an artwork URL that would be accepted for download. The
// file in the bundle must win.
TEST_F(AppStoreIconTest, AShippedIconIsReadFromTheBundleWithoutTheNetwork)
{
    writeFile(environment.bundlePath() + QStringLiteral("/AppCatalog/Icons/wechat.png"), image);
    ApplicationCatalogEntry application =
        entry(QStringLiteral("com.tencent.xin"), QStringLiteral("微信"), QStringLiteral("社交通讯"), {}, {},
              QUrl(QStringLiteral("https://is1.artwork.test/icon.png")));
    // Only the bare file name; the client looks for it under `AppCatalog/Icons` in the bundle.
    application.iconFile = QStringLiteral("wechat.png");
    const IconResult result = icon(application);
    ASSERT_TRUE(std::holds_alternative<std::optional<QByteArray>>(result));
    EXPECT_EQ(std::get<std::optional<QByteArray>>(result), image);
    EXPECT_TRUE(server.tunnels().isEmpty());
}

} // namespace

namespace {

// What the decoder made of a body, as text to keep beside it.
QByteArray describe(const SearchResult& result)
{
    // The kind is written as its number, so reordering `AppStoreError::Kind` changes the kept
    // texts even when the decoder behaves the same.
    if (const auto* failure = std::get_if<AppStoreError>(&result))
        return "error " + QByteArray::number(int(failure->kind)) + ": " + failure->description.toUtf8() + '\n';
    QByteArray text;
    const auto optional = [](const std::optional<QUrl>& url) {
        return url ? url->toString(QUrl::FullyEncoded).toUtf8() : QByteArray("-");
    };
    // Writes one unindented identifier line per entry, then five indented lines, with "-" for a
    // missing value. An entry without a store number gives "  storeID: -". A successful answer
    // with no entries gives empty text, which differs from any error line.
    for (const ApplicationCatalogEntry& entry : std::get<Entries>(result)) {
        text += entry.bundleIdentifier.toUtf8() + '\n';
        text += "  name: " + entry.name.toUtf8() + '\n';
        text += "  category: " + entry.category.toUtf8() + '\n';
        text += "  storeID: " + (entry.storeID ? QByteArray::number(*entry.storeID) : QByteArray("-")) + '\n';
        text += "  storeURL: " + optional(entry.storeURL) + '\n';
        text += "  artworkURL: " + optional(entry.artworkURL) + '\n';
    }
    return text;
}

// A new row needs both the JSON body and the text expected from it.
struct GoldenResponse {
    const char* name; // tests/golden/appstore/<name>.json gives <name>.txt
};

// Stands in the same namespace as the struct so that GoogleTest finds it. Without it the parameter
// would be printed as raw bytes, which hold only a pointer.
void PrintTo(const GoldenResponse& row, std::ostream* out)
{
    *out << row.name;
}

class AppStoreResponseGoldenTest : public ::testing::TestWithParam<GoldenResponse> {};

} // namespace

TEST_P(AppStoreResponseGoldenTest, DecodesAsKept)
{
    const QString name = QString::fromLatin1(GetParam().name);
    const QByteArray body = GoldenFile::read(QStringLiteral("appstore/%1.json").arg(name));
    // An empty body would decode to an error of its own and be compared as if it were the real
    // response, so the test stops here first.
    ASSERT_FALSE(body.isEmpty());
    EXPECT_TRUE(GoldenFile::matchesText(describe(AppStoreResponseDecoder::decode(body)),
                                        QStringLiteral("appstore/%1.txt").arg(name)));
}

INSTANTIATE_TEST_SUITE_P(Responses, AppStoreResponseGoldenTest,
                         ::testing::Values(GoldenResponse{"search-response"}, GoldenResponse{"wrong-type"},
                                           GoldenResponse{"not-an-object"}),
                         [](const ::testing::TestParamInfo<GoldenResponse>& row) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "not-an-object" becomes "not_an_object". The names must
                             // also stay distinct after the replacement.
                             std::string name = row.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
