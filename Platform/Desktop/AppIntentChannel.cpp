/*
 * Carries an intent from the host to the app and its result back, one JSON line each way over a
 * local socket. The server side decodes a request, gives it to the handler with a reply callback,
 * and closes the connection once that is called. The client side runs on signals: perform() makes
 * an Attempt, connectAttempt() opens a socket for it, and a failed connection starts the app once
 * and retries with a new socket until the start timeout. The outcome of an attempt goes through a
 * finish function that keeps the caller from being told twice.
 */
#include "AppIntentChannel.h"

#include "LocalSocketServer.h"
#include "SocketDirectory.h"
#include "WidgetCenter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace AppIntentChannel {

namespace {

std::optional<QJsonObject> objectOf(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray lineOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QString socketPath()
{
    return QFileInfo(WidgetCenter::socketPath()).absolutePath() + QStringLiteral("/app-intents");
}

QByteArray encode(const Request& request)
{
    return lineOf({{QStringLiteral("type"), request.intent.type},
                   {QStringLiteral("parameters"), QJsonObject::fromVariantMap(request.intent.parameters)},
                   {QStringLiteral("background"), request.background},
                   {QStringLiteral("canContinueInForeground"), request.canContinueInForeground}});
}

std::optional<Request> decodeRequest(const QByteArray& line)
{
    const std::optional<QJsonObject> object = objectOf(line);
    if (!object)
        return std::nullopt;
    const QJsonValue type = object->value(QStringLiteral("type"));
    const QJsonValue parameters = object->value(QStringLiteral("parameters"));
    const QJsonValue background = object->value(QStringLiteral("background"));
    const QJsonValue canContinue = object->value(QStringLiteral("canContinueInForeground"));
    if (!type.isString() || !parameters.isObject() || !background.isBool() || !canContinue.isBool())
        return std::nullopt;
    QVariantMap values = parameters.toObject().toVariantMap();
    // JSON has one kind of number; an index written as 3 comes back as 3.0.
    for (QVariant& value : values) {
        // Only whole Doubles up to 1e9 either way become int, which keeps the cast within range;
        // 2.5 or 4e9 is left as it came. Numbers inside nested lists or maps are not visited.
        const double number = value.toDouble();
        if (value.typeId() == QMetaType::Double && std::abs(number) <= 1e9 && number == std::trunc(number))
            value = QVariant::fromValue(int(number));
    }
    return Request{{type.toString(), values}, background.toBool(), canContinue.toBool()};
}

QByteArray encode(const Reply& reply)
{
    QJsonObject object;
    if (reply)
        object.insert(QStringLiteral("error"), *reply);
    return lineOf(object);
}

// The outer optional tells whether the line was valid, the inner one whether the intent failed: {}
// gives a reply without an error, {"error":"x"} one with the message x, and {"error":null}
// nothing, as the key is there but not a string.
std::optional<Reply> decodeReply(const QByteArray& line)
{
    const std::optional<QJsonObject> object = objectOf(line);
    if (!object)
        return std::nullopt;
    const QJsonValue error = object->value(QStringLiteral("error"));
    if (error.isUndefined())
        return Reply{};
    if (!error.isString())
        return std::nullopt;
    return Reply{error.toString()};
}

} // namespace AppIntentChannel

// --- The app's side -----------------------------------------------------------

AppIntentServer::AppIntentServer(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QLocalServer::newConnection, this, &AppIntentServer::accept);
}

bool AppIntentServer::listen(const QString& path, const SingleInstanceLock& lock, QString* error)
{
    return LocalSocketServer::listen(m_server, path, lock, error);
}

void AppIntentServer::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket = QPointer<QLocalSocket>(socket)] {
            if (!socket || !socket->canReadLine()) {
                if (socket && socket->bytesAvailable() > AppIntentChannel::maximumLineLength)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(AppIntentChannel::maximumLineLength);
            socket->disconnect(this); // one request per connection
            const std::optional<AppIntentChannel::Request> request = AppIntentChannel::decodeRequest(line);
            if (!request) {
                socket->abort();
                return;
            }
            // The handler may keep this callback and answer later. It holds the socket by
            // QPointer, so a reply to a host that has hung up and whose socket is gone is dropped.
            m_handler(*request, [socket](AppIntentChannel::Reply reply) {
                if (!socket)
                    return;
                socket->write(AppIntentChannel::encode(reply));
                socket->disconnectFromServer();
            });
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Takes a line that was there before readyRead was connected; without this call it could
        // stay unread.
        read();
    }
}

// --- The host's side ----------------------------------------------------------

namespace {
constexpr int retryIntervalMs = 100;
} // namespace

// One request across all its sockets. The startedApp flag and the clock last through the retries,
// while finished is cleared for each new socket.
struct AppIntentClient::Attempt {
    AppIntentChannel::Request request;
    Done done;
    bool startedApp = false;
    bool finished = false;
    QElapsedTimer since;
};

AppIntentClient::AppIntentClient(QString path, AppStarter startApp, QString unreachable, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_startApp(std::move(startApp)), m_unreachable(std::move(unreachable))
{
}

void AppIntentClient::setTimeoutsForTesting(int startMilliseconds, int replyMilliseconds)
{
    m_startTimeout = startMilliseconds;
    m_replyTimeout = replyMilliseconds;
}

void AppIntentClient::perform(const AppIntentChannel::Request& request, Done done)
{
    // A refusal here is reported from the event loop, after perform() has returned; destroying the
    // client first cancels it.
    if (!SocketDirectory::isTrusted(QFileInfo(m_path).absolutePath())) {
        // Another user's directory: whatever answers there is not the app.
        QTimer::singleShot(0, this, [this, done = std::move(done)] { done(m_unreachable); });
        return;
    }
    auto attempt = std::make_shared<Attempt>(Attempt{request, std::move(done), false, false, {}});
    attempt->since.start();
    connectAttempt(attempt);
}

void AppIntentClient::connectAttempt(const std::shared_ptr<Attempt>& attempt)
{
    auto* socket = new QLocalSocket(this);
    // Sets the flag and cuts the socket's signals to this client before aborting, since abort()
    // can emit disconnected and would lead back here. The socket goes by deleteLater() because
    // this may run inside one of its own signals.
    const auto finish = [this, attempt, socket](AppIntentChannel::Reply reply) {
        if (attempt->finished)
            return;
        attempt->finished = true;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        attempt->done(std::move(reply));
    };
    auto* replyTimer = new QTimer(socket);
    replyTimer->setSingleShot(true);
    connect(replyTimer, &QTimer::timeout, this, [this, finish] { finish(m_unreachable); });

    connect(socket, &QLocalSocket::connected, this, [this, socket, attempt, replyTimer] {
        socket->write(AppIntentChannel::encode(attempt->request));
        // Started only now, so the time the app takes to start does not count against its reply.
        replyTimer->start(m_replyTimeout);
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, finish] {
        if (socket->canReadLine()) {
            const std::optional<AppIntentChannel::Reply> reply =
                AppIntentChannel::decodeReply(socket->readLine(AppIntentChannel::maximumLineLength));
            finish(reply ? *reply : AppIntentChannel::Reply(m_unreachable));
        } else if (socket->bytesAvailable() > AppIntentChannel::maximumLineLength) {
            finish(m_unreachable);
        }
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, finish] { finish(m_unreachable); });
    connect(socket, &QLocalSocket::errorOccurred, this,
            [this, socket, attempt, finish](QLocalSocket::LocalSocketError) {
                // Errors on a connection that still stands are left to the disconnected signal or
                // the reply timer.
                if (attempt->finished || socket->state() == QLocalSocket::ConnectedState)
                    return;
                // Nobody answers: start the app once, then keep trying for a while.
                if (!attempt->startedApp) {
                    attempt->startedApp = true;
                    if (!m_startApp || !m_startApp(attempt->request.background))
                        return finish(m_unreachable);
                }
                // The clock runs from perform(), so time spent starting the app counts too. With a
                // start timeout of 250 ms, failures at about 0, 100 and 200 ms each lead to
                // another try, and the one at about 300 ms gives up.
                if (attempt->since.elapsed() >= m_startTimeout)
                    return finish(m_unreachable);
                attempt->finished = true; // this socket's part is over; a new one tries again
                socket->disconnect(this);
                socket->deleteLater();
                QTimer::singleShot(retryIntervalMs, this, [this, attempt] {
                    // The new socket shares this attempt: left set, the flag would make its finish
                    // function return at once, and the caller would never hear back.
                    attempt->finished = false;
                    connectAttempt(attempt);
                });
            });
    // Comes last, as connecting can fail inside this call and the handlers above must be in place
    // to see it.
    socket->connectToServer(m_path);
}
