#include "AppStoreApplicationSearch.h"

#include "Bundle.h"
#include "EphemeralRequest.h"
#include "JsonTypeName.h"
#include "LaunchURLBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <simdjson.h>

#include <algorithm>
#include <latch>
#include <string_view>
#include <vector>

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

constexpr auto searchHostKey = "QuilloAppStoreSearchHost";
constexpr auto artworkHostSuffixKey = "QuilloAppStoreArtworkHostSuffix";
constexpr auto defaultSearchHost = "itunes.apple.com";
constexpr auto defaultArtworkHostSuffix = ".mzstatic.com";

AppStoreError error(AppStoreError::Kind kind, QString description)
{
    return {kind, std::move(description)};
}

AppStoreError cancelledError()
{
    return error(AppStoreError::Kind::cancelled, QStringLiteral("cancelled"));
}

AppStoreError badServerResponse(const QString& description)
{
    return error(AppStoreError::Kind::badServerResponse, description);
}

AppStoreError decodingError(const QString& description)
{
    return error(AppStoreError::Kind::decoding, description);
}

// Runs a caller's completion once, in its context's thread, with
// `cancelled` in place of the result when the token was cancelled by then.
template <typename Result> class Completion {
public:
    Completion(QObject* owner, QObject* context, std::function<void(const Result&)> function,
               CancellationToken cancellation)
        : m_target(context ? context : owner), m_function(std::move(function)), m_cancellation(std::move(cancellation))
    {
    }

    // `queued`: the caller is still inside the call that started the work.
    void operator()(Result result, bool queued = false) const
    {
        QObject* target = m_target.data();
        if (!target)
            return; // the context is gone, and nobody is waiting
        auto run = [function = m_function, cancellation = m_cancellation, result = std::move(result)] {
            function(cancellation.isCancelled() ? Result(cancelledError()) : result);
        };
        if (!queued && target->thread() == QThread::currentThread())
            run();
        else
            QMetaObject::invokeMethod(target, std::move(run), Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_target;
    std::function<void(const Result&)> m_function;
    CancellationToken m_cancellation;
};

QString infoText(const char* key)
{
    const QVariant value = Bundle::main().objectForInfoDictionaryKey(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

// The request URL. The query is encoded here, every byte but the unreserved
// ones, so "%", "&", "=", "+" and "#" in a name reach the service as typed;
// QUrlQuery would decode a literal "%25" on the way.
std::variant<QUrl, AppStoreError> searchURL(const QString& term, const QString& country)
{
    QString authority = infoText(searchHostKey);
    if (authority.isEmpty())
        authority = QLatin1String(defaultSearchHost);
    const QUrl probe(QStringLiteral("https://") + authority + QLatin1Char('/'), QUrl::StrictMode);
    if (!probe.isValid() || probe.host().isEmpty() || !probe.userInfo().isEmpty() ||
        probe.path() != QLatin1String("/") || probe.hasQuery() || probe.hasFragment())
        return error(AppStoreError::Kind::transport,
                     QStringLiteral("the search host setting \"%1\" is not a host or host:port").arg(authority));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(probe.host());
    url.setPort(probe.port());
    url.setPath(QStringLiteral("/search"));
    const QByteArray query = "term=" + QUrl::toPercentEncoding(term) + "&country=" + QUrl::toPercentEncoding(country) +
                             "&entity=software&limit=40";
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

AppStoreApplicationSearch::IconResult readShippedIcon(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return error(AppStoreError::Kind::fileRead, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return std::optional<QByteArray>(std::move(bytes));
}

// --- The response -------------------------------------------------------

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

enum class Field {
    ignored,
    bundleId,
    trackName,
    trackId,
    trackViewUrl,
    primaryGenreName,
    artworkUrl512,
    artworkUrl100
};

Field fieldNamed(std::string_view key)
{
    switch (key.size()) {
    case 7:
        return key == "trackId" ? Field::trackId : Field::ignored;
    case 8:
        return key == "bundleId" ? Field::bundleId : Field::ignored;
    case 9:
        return key == "trackName" ? Field::trackName : Field::ignored;
    case 12:
        return key == "trackViewUrl" ? Field::trackViewUrl : Field::ignored;
    case 13:
        return key == "artworkUrl512"   ? Field::artworkUrl512
               : key == "artworkUrl100" ? Field::artworkUrl100
                                        : Field::ignored;
    case 16:
        return key == "primaryGenreName" ? Field::primaryGenreName : Field::ignored;
    default:
        return Field::ignored;
    }
}

bool isUnreservedOrSubDelimiter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the text is, beyond doubt, a URL that QUrl's strict parser takes
// as it is: "http(s)://host[:port]" with a host of lower-case LDH labels,
// then path, query and fragment of characters that need no escaping or are
// escaped properly. Checking this is far cheaper than parsing a QUrl, and
// the service's URLs all look like it; any other text is left to QUrl.
bool isPlainWebURL(std::string_view url)
{
    std::size_t i = url.starts_with("https://") ? 8 : url.starts_with("http://") ? 7 : 0;
    if (i == 0)
        return false;
    const std::size_t hostStart = i;
    std::size_t labelStart = i;
    bool numericLabel = true;
    for (;; ++i) {
        const char c = i < url.size() ? url[i] : '\0';
        if ((c >= 'a' && c <= 'z') || c == '-') {
            numericLabel = false;
            continue;
        }
        if (c >= '0' && c <= '9')
            continue;
        const std::size_t length = i - labelStart;
        if (length == 0 || length > 63 || url[labelStart] == '-' || url[i - 1] == '-' ||
            url.substr(labelStart, 4) == "xn--")
            return false;
        if (c != '.')
            break;
        labelStart = i + 1;
        numericLabel = true;
    }
    if (numericLabel || i - hostStart > 253) // an address, or too long a name
        return false;
    if (i < url.size() && url[i] == ':') {
        const std::size_t portStart = ++i;
        unsigned port = 0;
        for (; i < url.size() && url[i] >= '0' && url[i] <= '9' && i - portStart < 5; ++i)
            port = port * 10 + unsigned(url[i] - '0');
        if (i == portStart || port > 65535)
            return false;
    }
    if (i < url.size() && url[i] != '/' && url[i] != '?' && url[i] != '#')
        return false;
    bool inFragment = false;
    for (; i < url.size(); ++i) {
        const char c = url[i];
        if (isUnreservedOrSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?')
            continue;
        if (c == '%' && i + 2 < url.size() && isHexDigit(url[i + 1]) && isHexDigit(url[i + 2])) {
            i += 2;
            continue;
        }
        if (c == '#' && !inFragment) {
            inFragment = true;
            continue;
        }
        return false;
    }
    return true;
}

// A URL value known to be valid; parsed only when it is kept.
struct URLText {
    std::string_view view;
    std::optional<QUrl> parsed; // already, when QUrl had to judge it
};

std::optional<QUrl> parsedURL(std::optional<URLText>&& value)
{
    if (!value)
        return std::nullopt;
    if (value->parsed)
        return std::move(value->parsed);
    // A plain text means the same to both modes, and tolerant is quicker.
    return QUrl(text(value->view), QUrl::TolerantMode);
}

// The keys of one result that are read; absent and null are alike.
struct StoreItem {
    std::optional<std::string_view> bundleId;
    std::optional<std::string_view> trackName;
    std::optional<std::string_view> primaryGenreName;
    std::optional<qint64> trackId;
    std::optional<URLText> trackViewUrl;
    std::optional<URLText> artworkUrl512;
    std::optional<URLText> artworkUrl100;
};

class ResponseDecoder {
public:
    std::optional<AppStoreError> failure;

    std::optional<StoreItem> item(element value, std::size_t index)
    {
        m_index = index;
        simdjson::dom::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS) {
            fail(QStringLiteral("is %1, not an object").arg(QLatin1String(jsonTypeName(value.type()))));
            return std::nullopt;
        }
        StoreItem item;
        for (const auto field : object) {
            const Field which = fieldNamed(field.key);
            if (which == Field::ignored || field.value.is_null())
                continue;
            m_key = field.key;
            bool read = false;
            switch (which) {
            case Field::bundleId:
                read = string(field.value, item.bundleId);
                break;
            case Field::trackName:
                read = string(field.value, item.trackName);
                break;
            case Field::primaryGenreName:
                read = string(field.value, item.primaryGenreName);
                break;
            case Field::trackId:
                read = integer(field.value, item.trackId);
                break;
            case Field::trackViewUrl:
                read = url(field.value, item.trackViewUrl);
                break;
            case Field::artworkUrl512:
                read = url(field.value, item.artworkUrl512);
                break;
            case Field::artworkUrl100:
                read = url(field.value, item.artworkUrl100);
                break;
            case Field::ignored:
                break;
            }
            if (!read)
                return std::nullopt;
        }
        return item;
    }

private:
    std::size_t m_index = 0;
    std::string_view m_key;

    void fail(const QString& reason, bool keyed = false)
    {
        QString where = QStringLiteral("result %1").arg(m_index + 1);
        if (keyed)
            where += QStringLiteral(", \"%1\"").arg(text(m_key));
        failure = decodingError(where + QLatin1Char(' ') + reason);
    }

    bool wrongType(element value, const char* expected)
    {
        fail(QStringLiteral("is %1, not %2").arg(QLatin1String(jsonTypeName(value.type())), QLatin1String(expected)),
             true);
        return false;
    }

    bool string(element value, std::optional<std::string_view>& out)
    {
        std::string_view view;
        if (value.get_string().get(view) != simdjson::SUCCESS)
            return wrongType(value, "a string");
        out = view;
        return true;
    }

    // A whole number of 64 bits; 1.0 or 2^63 are not.
    bool integer(element value, std::optional<qint64>& out)
    {
        if (value.type() != element_type::INT64)
            return value.type() == element_type::UINT64 ? (fail(QStringLiteral("does not fit 64 bits"), true), false)
                                                        : wrongType(value, "an integer");
        out = qint64(value.get_int64().value_unsafe());
        return true;
    }

    bool url(element value, std::optional<URLText>& out)
    {
        std::string_view view;
        if (value.get_string().get(view) != simdjson::SUCCESS)
            return wrongType(value, "a URL string");
        if (isPlainWebURL(view)) {
            out = URLText{view, std::nullopt};
            return true;
        }
        QUrl parsed(text(view), QUrl::StrictMode);
        if (view.empty() || !parsed.isValid()) {
            fail(QStringLiteral("is not a valid URL"), true);
            return false;
        }
        out = URLText{view, std::move(parsed)};
        return true;
    }
};

// The entry an item makes, unless it has no acceptable identifier or no
// name. Whether its identifier was taken already is decided afterwards.
std::optional<ApplicationCatalogEntry> candidate(StoreItem&& item)
{
    if (!item.bundleId)
        return std::nullopt;
    QString identifier = text(*item.bundleId);
    if (!LaunchURLBuilder::normalizedApplicationIdentifier(identifier) || !item.trackName)
        return std::nullopt;
    ApplicationCatalogEntry entry;
    entry.bundleIdentifier = std::move(identifier); // as received, not trimmed
    entry.name = text(*item.trackName);
    entry.category = item.primaryGenreName ? text(*item.primaryGenreName) : QStringLiteral("应用");
    entry.storeID = item.trackId;
    entry.storeURL = parsedURL(std::move(item.trackViewUrl));
    entry.artworkURL = parsedURL(item.artworkUrl512 ? std::move(item.artworkUrl512) : std::move(item.artworkUrl100));
    return entry;
}

// Reads every result into its candidate entry. Turning URL texts into QUrls
// costs more than the parse, and results are independent until
// de-duplication, so a long answer is read by several threads, each a range
// of results; the failure reported is the earliest one.
std::variant<std::vector<std::optional<ApplicationCatalogEntry>>, AppStoreError> readItems(simdjson::dom::array array)
{
    std::vector<element> values;
    values.reserve(array.size());
    for (const element value : array)
        values.push_back(value);
    const std::size_t count = values.size();
    constexpr std::size_t itemsPerWorker = 64;
    constexpr std::size_t maximumWorkers = 8;
    const std::size_t wanted = std::min(count / itemsPerWorker, maximumWorkers);
    const std::size_t workers =
        wanted < 2 ? 1 : std::clamp<std::size_t>(std::size_t(QThread::idealThreadCount()), 1, wanted);
    const auto bound = [&](std::size_t worker) { return count * worker / workers; };

    std::vector<std::optional<ApplicationCatalogEntry>> candidates(count);
    std::vector<std::optional<AppStoreError>> failures(workers);
    const auto readRange = [&](std::size_t worker) {
        ResponseDecoder decoder;
        for (std::size_t i = bound(worker); i < bound(worker + 1); ++i) {
            auto item = decoder.item(values[i], i);
            if (!item) {
                failures[worker] = decoder.failure;
                return;
            }
            candidates[i] = candidate(std::move(*item));
        }
    };
    // Threads of a pool of their own: starting new ones each time would cost
    // a good part of what they save.
    static QThreadPool pool;
    pool.setMaxThreadCount(int(maximumWorkers) - 1);
    std::latch done(std::ptrdiff_t(workers - 1));
    for (std::size_t w = 1; w < workers; ++w)
        pool.start([&readRange, &done, w] {
            readRange(w);
            done.count_down();
        });
    readRange(0);
    done.wait();
    for (const auto& failure : failures)
        if (failure)
            return *failure;
    return candidates;
}

} // namespace

// --- Cancellation --------------------------------------------------------

struct CancellationToken::State {
    CancellationNotifier notifier;
    std::atomic<bool> cancelled{false};
};

CancellationToken::CancellationToken() : m_state(std::make_shared<State>()) {}

void CancellationToken::cancel() const
{
    if (!m_state->cancelled.exchange(true))
        Q_EMIT m_state->notifier.cancelled();
}

bool CancellationToken::isCancelled() const
{
    return m_state->cancelled.load();
}

const CancellationNotifier* CancellationToken::notifier() const
{
    return &m_state->notifier;
}

// --- The client -----------------------------------------------------------

// The ASCII form of the suffix with its leading dot, lower-cased as QUrl
// gives hosts.
QString AppStoreApplicationSearch::artworkHostSuffix()
{
    QString suffix = infoText(artworkHostSuffixKey);
    if (suffix.isEmpty())
        suffix = QLatin1String(defaultArtworkHostSuffix);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    const QByteArray ace = QUrl::toAce(suffix);
    return QLatin1Char('.') + (ace.isEmpty() ? suffix.toLower() : QString::fromLatin1(ace));
}

bool AppStoreApplicationSearch::isArtworkURL(const QUrl& url, const QString& suffix)
{
    if (url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host(QUrl::FullyEncoded);
    return host.size() > suffix.size() && host.endsWith(suffix);
}

AppStoreApplicationSearch::AppStoreApplicationSearch(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_tls(QSslConfiguration::defaultConfiguration())
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network->setStrictTransportSecurityEnabled(false);
}

AppStoreApplicationSearch::~AppStoreApplicationSearch() = default;

AppStoreApplicationSearch& AppStoreApplicationSearch::shared()
{
    // Never destroyed: it may be asked for until the very end of the process.
    static AppStoreApplicationSearch* const instance = [] {
        auto* search = new AppStoreApplicationSearch;
        if (const QCoreApplication* app = QCoreApplication::instance())
            search->moveToThread(app->thread());
        return search;
    }();
    return *instance;
}

void AppStoreApplicationSearch::trustCertificatesForTesting(const QList<QSslCertificate>& certificates)
{
    m_tls.addCaCertificates(certificates);
}

void AppStoreApplicationSearch::setProxyForTesting(const QNetworkProxy& proxy)
{
    m_network->setProxy(proxy);
}

void AppStoreApplicationSearch::setTransferTimeoutForTesting(int milliseconds)
{
    m_transferTimeout = milliseconds;
}

void AppStoreApplicationSearch::search(const QString& name, const QString& country, QObject* context,
                                       std::function<void(const SearchResult&)> completion,
                                       const CancellationToken& cancellation)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this,
            [=, this, guard = QPointer<QObject>(context)] {
                if (!context || guard)
                    search(name, country, guard.data(), completion, cancellation);
            },
            Qt::QueuedConnection);
        return;
    }
    const Completion<SearchResult> finish(this, context, std::move(completion), cancellation);
    const QString term = name.trimmed();
    if (term.isEmpty() || (country != QLatin1String("cn") && country != QLatin1String("us"))) {
        finish(Entries(), true);
        return;
    }
    const QString key = country + QLatin1Char(':') + term.toLower();
    if (const auto hit = m_cache.constFind(key); hit != m_cache.cend()) {
        finish(*hit, true);
        return;
    }
    auto url = searchURL(term, country);
    if (const auto* failure = std::get_if<AppStoreError>(&url)) {
        finish(*failure, true);
        return;
    }
    fetch(std::get<QUrl>(url), cancellation, [this, key, finish](Body body) {
        if (auto* failure = std::get_if<AppStoreError>(&body)) {
            finish(std::move(*failure));
            return;
        }
        SearchResult result = decodeResponse(std::get<QByteArray>(body));
        if (const auto* entries = std::get_if<Entries>(&result))
            m_cache.insert(key, *entries);
        finish(std::move(result));
    });
}

void AppStoreApplicationSearch::iconData(const ApplicationCatalogEntry& entry, QObject* context,
                                         std::function<void(const IconResult&)> completion,
                                         const CancellationToken& cancellation)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this,
            [=, this, guard = QPointer<QObject>(context)] {
                if (!context || guard)
                    iconData(entry, guard.data(), completion, cancellation);
            },
            Qt::QueuedConnection);
        return;
    }
    const Completion<IconResult> finish(this, context, std::move(completion), cancellation);
    if (const auto shipped = entry.bundledIconURL()) {
        finish(readShippedIcon(shipped->toLocalFile()), true);
        return;
    }
    if (!entry.artworkURL || !isArtworkURL(*entry.artworkURL, artworkHostSuffix())) {
        finish(std::optional<QByteArray>(), true);
        return;
    }
    // Credentials written into a URL would be sent; the artwork needs none.
    fetch(entry.artworkURL->adjusted(QUrl::RemoveUserInfo), cancellation, [finish](Body body) {
        if (auto* failure = std::get_if<AppStoreError>(&body))
            finish(std::move(*failure));
        else
            finish(std::optional<QByteArray>(std::move(std::get<QByteArray>(body))));
    });
}

namespace {

// One request in flight, as far as this side has seen it.
struct Transfer {
    QByteArray body;
    std::optional<AppStoreError> verdict; // set when this side refused it
    qint64 received = 0;
    bool discarding = false; // a failed status: the body is read and dropped
};

bool isIdentityEncoded(const QNetworkReply& reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return encoding.isEmpty() || encoding == "identity";
}

QString statusText(const QVariant& status)
{
    return status.isValid() ? QStringLiteral("HTTP status %1").arg(status.toInt())
                            : QStringLiteral("the answer is no HTTP response");
}

QString oversizeText()
{
    return QStringLiteral("the body is longer than %1 bytes").arg(AppStoreApplicationSearch::maximumBodySize);
}

// The order of the checks: a transport failure, then the caller's
// cancellation, then the status and size.
std::variant<QByteArray, AppStoreError> outcome(QNetworkReply& reply, Transfer& transfer,
                                                const CancellationToken& cancellation)
{
    if (transfer.verdict && transfer.verdict->kind == AppStoreError::Kind::cancelled)
        return *transfer.verdict;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool isOK = status.isValid() && status.toInt() == 200;
    if (!transfer.verdict && reply.error() != QNetworkReply::NoError && (!status.isValid() || isOK))
        return error(AppStoreError::Kind::transport, reply.errorString());
    if (cancellation.isCancelled())
        return cancelledError();
    if (transfer.verdict)
        return *transfer.verdict;
    if (!isOK)
        return badServerResponse(statusText(status));
    if (transfer.body.size() + reply.bytesAvailable() > AppStoreApplicationSearch::maximumBodySize)
        return badServerResponse(oversizeText());
    transfer.body.append(reply.readAll());
    return std::move(transfer.body);
}

} // namespace

void AppStoreApplicationSearch::fetch(const QUrl& url, const CancellationToken& cancellation,
                                      std::function<void(Body)> done)
{
    if (cancellation.isCancelled()) {
        QMetaObject::invokeMethod(
            this, [done] { done(cancelledError()); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeout);
    request.setSslConfiguration(m_tls);
    makeEphemeral(request);

    QNetworkReply* reply = m_network->get(request);
    auto transfer = std::make_shared<Transfer>();
    const auto stop = [reply, transfer](AppStoreError why) {
        if (!transfer->verdict)
            transfer->verdict = std::move(why);
        reply->abort();
    };
    connect(cancellation.notifier(), &CancellationNotifier::cancelled, reply, [stop] { stop(cancelledError()); });
    // Refuse at the headers what the headers already tell.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, stop] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200) {
            // Qt has failed the reply for its status already, and aborting
            // it now would only make it complain; what it still sends is
            // read and dropped, up to the limit.
            if (!transfer->verdict)
                transfer->verdict = badServerResponse(statusText(status));
            transfer->discarding = true;
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && isIdentityEncoded(*reply)) {
            if (length.toLongLong() > maximumBodySize) {
                stop(badServerResponse(oversizeText()));
                return;
            }
            // Room for the parser's padding too, so decoding copies nothing.
            transfer->body.reserve(qsizetype(length.toLongLong()) + qsizetype(simdjson::SIMDJSON_PADDING));
        }
    });
    // A body without a length is cut off at the first byte too many.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, stop] {
        if (transfer->verdict && !transfer->discarding)
            return;
        if (transfer->received + reply->bytesAvailable() > maximumBodySize) {
            stop(badServerResponse(oversizeText()));
            return;
        }
        const QByteArray bytes = reply->readAll();
        transfer->received += bytes.size();
        if (!transfer->discarding)
            transfer->body.append(bytes);
    });
    connect(reply, &QNetworkReply::finished, this, [reply, transfer, cancellation, done = std::move(done)] {
        reply->deleteLater();
        done(outcome(*reply, *transfer, cancellation));
    });
}

AppStoreApplicationSearch::SearchResult AppStoreApplicationSearch::decodeResponse(const QByteArray& body)
{
    // Kept per thread, so its buffers (a few megabytes after the largest
    // answer) are allocated once rather than per response.
    thread_local simdjson::dom::parser parser;
    element root;
    const bool padded = body.capacity() - body.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    if (const auto failure = parser.parse(body.constData(), std::size_t(body.size()), !padded).get(root))
        return decodingError(
            QStringLiteral("the body is not JSON (%1)").arg(QLatin1String(simdjson::error_message(failure))));
    simdjson::dom::object top;
    if (root.get_object().get(top) != simdjson::SUCCESS)
        return decodingError(
            QStringLiteral("the body is %1, not an object").arg(QLatin1String(jsonTypeName(root.type()))));
    element results;
    if (top.at_key("results").get(results) != simdjson::SUCCESS)
        return decodingError(QStringLiteral("the body has no \"results\""));
    simdjson::dom::array items;
    if (results.get_array().get(items) != simdjson::SUCCESS)
        return decodingError(
            QStringLiteral("\"results\" is %1, not an array").arg(QLatin1String(jsonTypeName(results.type()))));

    auto read = readItems(items);
    if (auto* failure = std::get_if<AppStoreError>(&read))
        return std::move(*failure);
    // The first of each identifier (exact text) is kept, in response order.
    Entries entries;
    QSet<QString> taken;
    for (auto& entry : std::get<std::vector<std::optional<ApplicationCatalogEntry>>>(read)) {
        if (!entry || taken.contains(entry->bundleIdentifier))
            continue;
        taken.insert(entry->bundleIdentifier);
        entries.append(std::move(*entry));
    }
    return entries;
}
