#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "WidgetKit.h"

class QLocalSocket;
class SingleInstanceLock;

// Listens where the app sends its reload request and reports each one,
// and the requests of `quillo-widget-host --add` (see AddWidgetRequest).
class ReloadServer : public QObject {
    Q_OBJECT
public:
    explicit ReloadServer(QObject* parent = nullptr);

    // Listens at `path` (WidgetCenter::socketPath() by default), replacing a
    // socket file left by a host that ended. Only the holder of the host's
    // lock listens; otherwise, or when listening fails, false with a message.
    [[nodiscard]] bool listen(const QString& path, const SingleInstanceLock& lock, QString* error);
    [[nodiscard]] QString path() const { return m_server.fullServerName(); }

Q_SIGNALS:
    void reloadRequested();
    void addRequested(WidgetKit::WidgetFamily family);

private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer m_server;
};
