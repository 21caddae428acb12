#include "AppStoreTransport.h"

#include "EphemeralRequest.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <simdjson.h>

#include <memory>

AppStoreTransport::AppStoreTransport(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network->setStrictTransportSecurityEnabled(false);
}

void AppStoreTransport::trustCertificatesForTesting(const QList<QSslCertificate>& certificates)
{
    tls().addCaCertificates(certificates);
}

QSslConfiguration& AppStoreTransport::tls()
{
    if (!m_tls)
        m_tls = QSslConfiguration::defaultConfiguration();
    return *m_tls;
}

void AppStoreTransport::setProxyForTesting(const QNetworkProxy& proxy)
{
    m_network->setProxy(proxy);
}

void AppStoreTransport::setTransferTimeoutForTesting(int milliseconds)
{
    m_transferTimeout = milliseconds;
}

namespace {

AppStoreError badServerResponse(const QString& description)
{
    return {AppStoreError::Kind::badServerResponse, description};
}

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
    return QStringLiteral("the body is longer than %1 bytes").arg(AppStoreTransport::maximumBodySize);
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
        return AppStoreError{AppStoreError::Kind::transport, reply.errorString()};
    if (cancellation.isCancelled())
        return AppStoreError::cancelled();
    if (transfer.verdict)
        return *transfer.verdict;
    if (!isOK)
        return badServerResponse(statusText(status));
    if (transfer.body.size() + reply.bytesAvailable() > AppStoreTransport::maximumBodySize)
        return badServerResponse(oversizeText());
    transfer.body.append(reply.readAll());
    return std::move(transfer.body);
}

} // namespace

void AppStoreTransport::fetch(const QUrl& url, const CancellationToken& cancellation, std::function<void(Body)> done)
{
    if (cancellation.isCancelled()) {
        QMetaObject::invokeMethod(
            this, [done] { done(AppStoreError::cancelled()); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeout);
    request.setSslConfiguration(tls());
    makeEphemeral(request);

    QNetworkReply* reply = m_network->get(request);
    auto transfer = std::make_shared<Transfer>();
    const auto stop = [reply, transfer](AppStoreError why) {
        if (!transfer->verdict)
            transfer->verdict = std::move(why);
        reply->abort();
    };
    connect(cancellation.notifier(), &CancellationNotifier::cancelled, reply,
            [stop] { stop(AppStoreError::cancelled()); });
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
