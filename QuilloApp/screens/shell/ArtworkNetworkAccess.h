#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslCertificate>
#include <QString>

#include <optional>

// The network of the app's Qt Quick views, used only for the remote artwork
// of search results. It keeps the search client's rules: only https
// downloads from the artwork hosts, and nothing kept between requests.
// Any other remote request fails at once, without a connection.
class ArtworkNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    // `artworkHostSuffix` as AppStoreEndpoints::artworkHostSuffix()
    // gives it; read once here, since managers are made on loader threads.
    explicit ArtworkNetworkAccessFactory(QString artworkHostSuffix);

    QNetworkAccessManager* create(QObject* parent) override;

    // Tests only, before the first create().
    void trustCertificatesForTesting(const QList<QSslCertificate>& certificates);
    void setProxyForTesting(const QNetworkProxy& proxy);

private:
    QString m_suffix;
    QList<QSslCertificate> m_extraCertificates;
    std::optional<QNetworkProxy> m_proxy;
};
