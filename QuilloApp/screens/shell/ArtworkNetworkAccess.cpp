/*
 * Builds network managers that let through only GET requests for artwork addresses. The factory
 * holds the settings and copies them into each manager it creates. Each request then passes
 * createRequest(), which either hardens a copy and sends it on or returns a reply that fails
 * without touching the network.
 */
#include "ArtworkNetworkAccess.h"

#include "AppStoreEndpoints.h"
#include "EphemeralRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace {

constexpr int transferTimeoutMilliseconds = 20'000;

// The answer to a request that may not be made: it fails on the next turn of
// the event loop, as a network reply would.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(const QNetworkRequest& request, QObject* parent) : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        setError(ContentAccessDenied, QStringLiteral("not an artwork host"));
        open(ReadOnly | Unbuffered);
        setFinished(true);
        // The caller has no reply to connect to until the constructor returns, so the signals wait
        // for the event loop. With the reply as context, deleting it first drops them.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ContentAccessDenied);
            Q_EMIT finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class ArtworkNetworkAccessManager : public QNetworkAccessManager {
public:
    ArtworkNetworkAccessManager(QString suffix, QSslConfiguration tls, QObject* parent)
        : QNetworkAccessManager(parent), m_suffix(std::move(suffix)), m_tls(std::move(tls))
    {
        // The manager does not follow a redirect itself; a request for the new address has to pass
        // createRequest() and its check again.
        setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        setStrictTransportSecurityEnabled(false);
    }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& original, QIODevice* data) override
    {
        if (operation != GetOperation || !AppStoreEndpoints::isArtworkURL(original.url(), m_suffix))
            return new RefusedReply(original, this);
        QNetworkRequest request(original);
        makeEphemeral(request);
        // The transfer is aborted after 20 seconds without progress, so a stalled server cannot
        // hold an image in loading for good.
        request.setTransferTimeout(transferTimeoutMilliseconds);
        request.setSslConfiguration(m_tls);
        return QNetworkAccessManager::createRequest(operation, request, data);
    }

private:
    QString m_suffix;
    QSslConfiguration m_tls;
};

} // namespace

ArtworkNetworkAccessFactory::ArtworkNetworkAccessFactory(QString artworkHostSuffix)
    : m_suffix(std::move(artworkHostSuffix))
{
}

QNetworkAccessManager* ArtworkNetworkAccessFactory::create(QObject* parent)
{
    // This is a copy, so added certificates apply to the managers made here and not to the rest of
    // the program.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!m_extraCertificates.isEmpty())
        tls.addCaCertificates(m_extraCertificates);
    auto* network = new ArtworkNetworkAccessManager(m_suffix, tls, parent);
    // Without a proxy of its own the manager keeps Qt's usual proxy choice.
    if (m_proxy)
        network->setProxy(*m_proxy);
    return network;
}

void ArtworkNetworkAccessFactory::trustCertificatesForTesting(const QList<QSslCertificate>& certificates)
{
    m_extraCertificates = certificates;
}

void ArtworkNetworkAccessFactory::setProxyForTesting(const QNetworkProxy& proxy)
{
    m_proxy = proxy;
}
