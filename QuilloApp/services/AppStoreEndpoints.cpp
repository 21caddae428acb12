#include "AppStoreEndpoints.h"

#include "Bundle.h"

#include <QVariant>

namespace {

constexpr auto searchHostKey = "QuilloAppStoreSearchHost";
constexpr auto artworkHostSuffixKey = "QuilloAppStoreArtworkHostSuffix";
constexpr auto defaultSearchHost = "itunes.apple.com";
constexpr auto defaultArtworkHostSuffix = ".mzstatic.com";

QString infoText(const char* key)
{
    const QVariant value = Bundle::main().objectForInfoDictionaryKey(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

// The request URL. The query is encoded here, every byte but the unreserved
// ones, so "%", "&", "=", "+" and "#" in a name reach the service as typed;
// QUrlQuery would decode a literal "%25" on the way.
} // namespace

std::variant<QUrl, AppStoreError> AppStoreEndpoints::searchURL(const QString& term, const QString& country)
{
    QString authority = infoText(searchHostKey);
    if (authority.isEmpty())
        authority = QLatin1String(defaultSearchHost);
    const QUrl probe(QStringLiteral("https://") + authority + QLatin1Char('/'), QUrl::StrictMode);
    if (!probe.isValid() || probe.host().isEmpty() || !probe.userInfo().isEmpty() ||
        probe.path() != QLatin1String("/") || probe.hasQuery() || probe.hasFragment())
        return AppStoreError{
            AppStoreError::Kind::transport,
            QStringLiteral("the search host setting \"%1\" is not a host or host:port").arg(authority)};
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

// The ASCII form of the suffix with its leading dot, lower-cased as QUrl
// gives hosts.
QString AppStoreEndpoints::artworkHostSuffix()
{
    QString suffix = infoText(artworkHostSuffixKey);
    if (suffix.isEmpty())
        suffix = QLatin1String(defaultArtworkHostSuffix);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    const QByteArray ace = QUrl::toAce(suffix);
    return QLatin1Char('.') + (ace.isEmpty() ? suffix.toLower() : QString::fromLatin1(ace));
}

bool AppStoreEndpoints::isArtworkURL(const QUrl& url, const QString& suffix)
{
    if (url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host(QUrl::FullyEncoded);
    return host.size() > suffix.size() && host.endsWith(suffix);
}
