#pragma once

#include "AppStoreError.h"
#include "CancellationToken.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class QNetworkAccessManager;

// The App Store client's HTTPS: one GET at a time per call, on the
// object's thread. Requests keep nothing between them: no cookies sent or
// stored, no credentials, no cache, no redirects followed (a redirect is a
// bad server response). A status other than 200, or a body growing past
// maximumBodySize (cut off there), is a bad server response; once the
// token is cancelled a request in flight is aborted, and a body that has
// just arrived is dropped.
class AppStoreTransport : public QObject {
    Q_OBJECT

public:
    using Body = std::variant<QByteArray, AppStoreError>;

    static constexpr qint64 maximumBodySize = 4'000'000;
    static constexpr int transferTimeoutMilliseconds = 20'000;

    explicit AppStoreTransport(QObject* parent = nullptr);

    // `done` runs once, on this object's thread, never before the call returns.
    void fetch(const QUrl& url, const CancellationToken& cancellation, std::function<void(Body)> done);

    // Tests only: trust these certificates as well, connect through this
    // proxy, and give up on a silent transfer after this long.
    void trustCertificatesForTesting(const QList<QSslCertificate>& certificates);
    void setProxyForTesting(const QNetworkProxy& proxy);
    void setTransferTimeoutForTesting(int milliseconds);

private:
    // Read on first use: reading the system's settings loads the TLS
    // library, which the app's start can do without.
    [[nodiscard]] QSslConfiguration& tls();

    QNetworkAccessManager* m_network;
    std::optional<QSslConfiguration> m_tls;
    int m_transferTimeout = transferTimeoutMilliseconds;
};
