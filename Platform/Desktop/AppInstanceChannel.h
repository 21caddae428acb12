#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One app per user: a later start hands what it was asked for (show the
// window, open these URLs) to the one that runs, over a local socket of the
// user's runtime directory, as one JSON line answered by one line.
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

// Sends the handover to the app listening at `path` and waits until it is
// acknowledged; false when nobody took it in time.
[[nodiscard]] bool handOver(const QString& path, const Handover& handover, int waitMilliseconds = 5000);

} // namespace AppInstanceChannel

// The running app's side: each handover goes to the handler, then is
// acknowledged.
class AppInstanceServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const AppInstanceChannel::Handover&)>;

    explicit AppInstanceServer(Handler handler, QObject* parent = nullptr);

    // Only this user may connect. `busy` is set when another app answers there.
    [[nodiscard]] bool listen(const QString& path, QString* error, bool* busy = nullptr);

private:
    void accept();

    Handler m_handler;
    QLocalServer m_server;
};
