#pragma once

#include "IntentValue.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SingleInstanceLock;

// How the widget host asks the app to perform an intent: one JSON line each
// way over a local socket of the user's runtime directory. The request names
// the intent, its parameters and the mode it starts in; the reply carries
// the description of the error thrown, or nothing on success.
namespace AppIntentChannel {

struct Request {
    IntentValue intent;
    bool background = false;              // the mode the intent starts in
    bool canContinueInForeground = false; // whether it may ask to come forward
    friend bool operator==(const Request&, const Request&) = default;
};

using Reply = std::optional<QString>; // the error's description; nothing on success

// $XDG_RUNTIME_DIR/quillo/app-intents (beside the widget host's socket).
[[nodiscard]] QString socketPath();

// Longest line either side accepts; a longer one ends the connection.
inline constexpr qint64 maximumLineLength = 64 * 1024;

[[nodiscard]] QByteArray encode(const Request& request);
[[nodiscard]] std::optional<Request> decodeRequest(const QByteArray& line);
[[nodiscard]] QByteArray encode(const Reply& reply);
[[nodiscard]] std::optional<Reply> decodeReply(const QByteArray& line);

} // namespace AppIntentChannel

// The app's side: answers each request with what the handler replies, once.
class AppIntentServer : public QObject {
    Q_OBJECT
public:
    using Handler =
        std::function<void(const AppIntentChannel::Request&, std::function<void(AppIntentChannel::Reply)> reply)>;

    explicit AppIntentServer(Handler handler, QObject* parent = nullptr);

    // Only this user may connect; only the holder of the app's lock listens,
    // replacing a socket left by an app that ended. False, with the reason,
    // when it cannot.
    [[nodiscard]] bool listen(const QString& path, const SingleInstanceLock& lock, QString* error);

private:
    void accept();

    Handler m_handler;
    QLocalServer m_server;
};

// The host's side: sends one request and waits for its reply. When no app
// answers, `startApp` is asked to start it (in the background or not, as
// the request says) and the connection is tried again for a while.
class AppIntentClient : public QObject {
    Q_OBJECT
public:
    using AppStarter = std::function<bool(bool background)>;
    using Done = std::function<void(AppIntentChannel::Reply)>;

    // `unreachable` is what the person reads when the app cannot be reached
    // or does not answer.
    AppIntentClient(QString path, AppStarter startApp, QString unreachable, QObject* parent = nullptr);

    void perform(const AppIntentChannel::Request& request, Done done);

    // Tests only.
    void setTimeoutsForTesting(int startMilliseconds, int replyMilliseconds);

private:
    struct Attempt;
    void connectAttempt(const std::shared_ptr<Attempt>& attempt);

    QString m_path;
    AppStarter m_startApp;
    QString m_unreachable;
    int m_startTimeout = 10'000;
    int m_replyTimeout = 60'000;
};
