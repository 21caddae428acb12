#include "AppStoreResponseDecoder.h"

#include "JsonTypeName.h"
#include "LaunchURLBuilder.h"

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

AppStoreError decodingError(const QString& description)
{
    return {AppStoreError::Kind::decoding, description};
}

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
        failure = AppStoreError{AppStoreError::Kind::decoding, where + QLatin1Char(' ') + reason};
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

AppStoreResponseDecoder::Result AppStoreResponseDecoder::decode(const QByteArray& body)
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
    QList<ApplicationCatalogEntry> entries;
    QSet<QString> taken;
    for (auto& entry : std::get<std::vector<std::optional<ApplicationCatalogEntry>>>(read)) {
        if (!entry || taken.contains(entry->bundleIdentifier))
            continue;
        taken.insert(entry->bundleIdentifier);
        entries.append(std::move(*entry));
    }
    return entries;
}
