/*
 * Serves canned HTTPS answers on two loopback ports. A new connection on either port goes through
 * a Listener to accept(), which starts TLS at once on the direct port and only after a CONNECT on
 * the proxy port. Received bytes gather until a whole request head is there; handle() then records
 * the request, asks the handler and writes what it returned. The two socket callbacks share one
 * Connection record, whose flags decide whether a close counts as the client's. Everything after
 * construction is driven by socket signals, so an event loop must run, and the handler should be
 * set before the first request arrives.
 */
#include "LoopbackHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>

#include <memory>

namespace {

// If problem is empty, both the certificate and the key were read; otherwise the constructor
// copies the text and never starts listening.
struct Identity {
    QSslCertificate certificate;
    QSslKey key;
    QString problem;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A self-signed certificate for this run only, never written outside a
// temporary directory.
const Identity& identity()
{
    // Being a function-local static, this runs once per process. Servers created later present the
    // same certificate, so the one a client got from certificate() fits them all. The first caller
    // waits for openssl.
    static const Identity made = [] {
        Identity result;
        // The directory and both files go when this function returns, so the certificate and key
        // have to be loaded into memory before then.
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString certificate = dir.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
             QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1,DNS:*.artwork.test,DNS:a.b.artwork.test"),
             QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
        // A program that cannot start and one that runs past 30 seconds both fail the first test.
        // The exit code means something only after a normal exit, hence the order. The message
        // joins errorString(), for a failed start, with stderr, for a refusal by openssl itself.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
            openssl.exitCode() != 0) {
            result.problem = QStringLiteral("openssl could not make a certificate: %1 %2")
                                 .arg(openssl.errorString(), QString::fromLocal8Bit(openssl.readAllStandardError()));
            return result;
        }
        // A file that cannot be opened reads as empty, which gives a null certificate or key and
        // is caught by the check that follows.
        result.certificate = QSslCertificate(readAll(certificate), QSsl::Pem);
        result.key = QSslKey(readAll(key), QSsl::Ec, QSsl::Pem);
        if (result.certificate.isNull() || result.key.isNull())
            result.problem = QStringLiteral("the certificate made by openssl cannot be read");
        return result;
    }();
    return made;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Takes the head without its final blank line. The request line must have exactly three parts, as
// in "GET /search?term=x HTTP/1.1"; anything else, an empty head included, yields nullopt and the
// caller drops the connection.
std::optional<LoopbackHttpsServer::Request> parseHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3)
        return std::nullopt;
    LoopbackHttpsServer::Request request;
    request.method = first.at(0);
    request.target = first.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting was on '\n' alone, so trimming also removes the '\r' left at the end of the
        // line.
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

// What one connection has been through.
struct Connection {
    QByteArray buffer;
    QByteArray tunnel;
    bool awaitingConnect = false;
    // Set before the handler runs, and so also true for a silent answer. Once set, later bytes on
    // the connection are gathered but not parsed.
    bool answered = false;
    bool finished = false; // the server ended its answer
};

} // namespace

class LoopbackHttpsServer::Listener : public QTcpServer {
public:
    Listener(LoopbackHttpsServer* owner, bool proxied) : QTcpServer(owner), m_owner(owner), m_proxied(proxied) {}

protected:
    // Taking the raw descriptor here replaces the default plain QTcpSocket, so the connection can
    // be a QSslSocket from the start.
    void incomingConnection(qintptr descriptor) override { m_owner->accept(descriptor, m_proxied); }

private:
    LoopbackHttpsServer* m_owner;
    bool m_proxied;
};

QByteArray LoopbackHttpsServer::Request::header(const QByteArray& name) const
{
    // The first match wins when a header is repeated. A missing header and one with an empty value
    // both come back empty.
    for (const auto& [key, value] : headers)
        if (key == name.toLower())
            return value;
    return {};
}

QByteArray LoopbackHttpsServer::Request::path() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QList<std::pair<QString, QString>> LoopbackHttpsServer::Request::queryItems(bool plusIsSpace) const
{
    QList<std::pair<QString, QString>> items;
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return items;
    // The plus signs are replaced before percent-decoding, so an encoded plus survives: "a+b%2Bc"
    // reads as "a b+c" with plusIsSpace and as "a+b+c" without.
    const auto decode = [plusIsSpace](QByteArray part) {
        if (plusIsSpace)
            part.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
    };
    // Splitting comes before decoding, so "%26" and "%3D" stay inside their item. An item without
    // '=' gets an empty value, and a target ending in a bare '?' gives one item with an empty
    // name.
    for (const QByteArray& item : target.mid(question + 1).split('&')) {
        const qsizetype equals = item.indexOf('=');
        items.append(equals < 0 ? std::pair{decode(item), QString()}
                                : std::pair{decode(item.left(equals)), decode(item.mid(equals + 1))});
    }
    return items;
}

LoopbackHttpsServer::LoopbackHttpsServer(QObject* parent)
    : QObject(parent), m_direct(new Listener(this, false)), m_proxy(new Listener(this, true))
{
    m_problem = identity().problem;
    // No port number is passed, so the system picks a free one for each listener and several
    // servers can run side by side.
    if (m_problem.isEmpty() &&
        (!m_direct->listen(QHostAddress::LocalHost) || !m_proxy->listen(QHostAddress::LocalHost)))
        m_problem = QStringLiteral("cannot listen on 127.0.0.1: %1").arg(m_direct->errorString());
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

quint16 LoopbackHttpsServer::port() const
{
    return m_direct->serverPort();
}

quint16 LoopbackHttpsServer::proxyPort() const
{
    return m_proxy->serverPort();
}

QSslCertificate LoopbackHttpsServer::certificate()
{
    return identity().certificate;
}

void LoopbackHttpsServer::accept(qintptr descriptor, bool proxied)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(identity().certificate);
    tls.setPrivateKey(identity().key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setSslConfiguration(tls);

    // Both lambdas hold this pointer, so the record lives as long as the socket's connections do,
    // and the address of its finished flag stays valid while handle() runs.
    auto connection = std::make_shared<Connection>();
    connection->awaitingConnect = proxied;
    connect(socket, &QSslSocket::readyRead, this, [this, socket, connection] {
        connection->buffer += socket->readAll();
        const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
        // A head may arrive in several pieces; nothing is consumed until its blank line is there.
        if (end < 0 || connection->answered)
            return;
        const QByteArray head = connection->buffer.left(end);
        connection->buffer.remove(0, end + 4);
        auto request = parseHead(head);
        if (!request) {
            socket->abort();
            return;
        }
        if (connection->awaitingConnect) {
            // The client sends nothing more until it hears back, so what
            // follows on this socket is its TLS handshake.
            connection->awaitingConnect = false;
            connection->tunnel = request->target;
            m_tunnels.append(request->target);
            socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            // The reply to CONNECT has to leave in clear text before encryption starts. From then
            // on readyRead delivers decrypted bytes, and the same lambda parses the inner request
            // as a second head.
            socket->flush();
            socket->startServerEncryption();
            return;
        }
        connection->answered = true;
        request->tunnel = connection->tunnel;
        handle(socket, *request, &connection->finished);
    });
    connect(socket, &QSslSocket::disconnected, this, [this, socket, connection] {
        // A client that leaves before sending a full request is not counted, nor is the server's
        // own close.
        if (connection->answered && !connection->finished)
            ++m_closedByClient;
        socket->deleteLater();
    });
    if (!proxied)
        socket->startServerEncryption();
}

void LoopbackHttpsServer::handle(QSslSocket* socket, const Request& request, bool* finished)
{
    // Recorded before the handler is asked, so requests that get a silent answer are listed too.
    m_requests.append(request);
    const Response response = m_handler ? m_handler(request) : Response{404, "{}", Response::Ending::complete, {}};
    if (response.ending == Response::Ending::silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) +
                      "\r\nContent-Type: application/json\r\nConnection: close\r\n";
    if (response.ending == Response::Ending::complete)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const QByteArray& header : response.extraHeaders)
        head += header + "\r\n";
    socket->write(head + "\r\n");
    socket->write(response.body);
    // Returning with finished still false is what lets a later close by the client be counted. In
    // the other case the flag is set before disconnecting, because the disconnected callback reads
    // it.
    if (response.ending == Response::Ending::heldOpen)
        return;
    *finished = true;
    socket->disconnectFromHost(); // after what is written has gone out
}
