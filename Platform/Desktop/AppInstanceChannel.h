#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SingleInstanceLock;

// One app per user (see SingleInstanceLock): a later start hands what it was
// asked for (show the window, open these URLs) to the one that runs, over a
// local socket of the user's runtime directory, as one JSON line answered by
// one line.
namespace AppInstanceChannel {

struct Handover {
    bool show = true;
    QStringList urls;
    friend bool operator==(const Handover&, const Handover&) = default;
};

// $XDG_RUNTIME_DIR/quillo/app (beside the app's intent socket).
[[nodiscard]] QString socketPath();

// Longest line accepted, line break included; a longer one ends the connection.
inline constexpr qint64 maximumLineLength = 64 * 1024;

[[nodiscard]] QByteArray encode(const Handover& handover);
[[nodiscard]] std::optional<Handover> decode(const QByteArray& line);

// Sends the handover to the app listening at `path`, or that will listen
// there once it has started, and waits until it is acknowledged; false when
// nobody took it in time.
[[nodiscard]] bool handOver(const QString& path, const Handover& handover, int waitMilliseconds = 20000);

} // namespace AppInstanceChannel

// The running app's side: each handover goes to the handler, then is
// acknowledged.
class AppInstanceServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const AppInstanceChannel::Handover&)>;

    explicit AppInstanceServer(Handler handler, QObject* parent = nullptr);

    // Only this user may connect; only the holder of the app's lock listens.
    [[nodiscard]] bool listen(const QString& path, const SingleInstanceLock& lock, QString* error);

private:
    void accept();

    Handler m_handler;
    QLocalServer m_server;
};
