#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <utility>

class QSslSocket;

// An HTTPS server on 127.0.0.1 for the network client's tests, answering
// each request with what the test's handler says. It has two ports:
// - port(): TLS directly, as for a search host "127.0.0.1:<port>";
// - proxyPort(): an HTTP proxy that accepts CONNECT to any host and then
//   speaks TLS itself, so a client sent through it reaches made-up host
//   names ("is1.artwork.test") and never the real network.
// Its certificate is made with openssl at first use, for "localhost",
// 127.0.0.1, "*.artwork.test" and "a.b.artwork.test"; clients must be told
// to trust it.
// Every answer closes its connection.
class LoopbackHttpsServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray target;                                // "/search?term=…", as sent
        QList<std::pair<QByteArray, QByteArray>> headers; // names lower-cased
        QByteArray tunnel;                                // the CONNECT authority, when proxied

        [[nodiscard]] QByteArray header(const QByteArray& name) const;
        [[nodiscard]] QByteArray path() const;
        // The query's items in order, percent-decoded; with `plusIsSpace` the
        // way HTML forms are read.
        [[nodiscard]] QList<std::pair<QString, QString>> queryItems(bool plusIsSpace = false) const;
    };

    struct Response {
        enum class Ending {
            complete,   // with Content-Length, then closed
            untilClose, // no length; the body ends when the server closes
            heldOpen,   // no length, and the connection is left open after the body
            silent,     // nothing is sent; the connection is left open
        };
        int status = 200;
        QByteArray body;
        Ending ending = Ending::complete;
        QList<QByteArray> extraHeaders; // "Name: value"
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpsServer(QObject* parent = nullptr);
    ~LoopbackHttpsServer() override;

    // Empty when both ports listen and the certificate was made.
    [[nodiscard]] QString problem() const { return m_problem; }
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] quint16 proxyPort() const;
    [[nodiscard]] static QSslCertificate certificate();

    // The default handler answers 404.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    [[nodiscard]] const QList<Request>& requests() const { return m_requests; }
    // The CONNECT authorities asked of the proxy, whether or not a request followed.
    [[nodiscard]] const QList<QByteArray>& tunnels() const { return m_tunnels; }
    // Connections the client closed while its answer was unfinished (held
    // open or silent).
    [[nodiscard]] int closedByClient() const { return m_closedByClient; }

private:
    class Listener;
    void accept(qintptr descriptor, bool proxied);
    void handle(QSslSocket* socket, const Request& request, bool* finished);

    Listener* m_direct;
    Listener* m_proxy;
    Handler m_handler;
    QList<Request> m_requests;
    QList<QByteArray> m_tunnels;
    int m_closedByClient = 0;
    QString m_problem;
};
