#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "WidgetKit.h"

class QLocalSocket;

// Listens where the app sends its reload request and reports each one,
// and the requests of `quillo-widget-host --add` (see AddWidgetRequest).
class ReloadServer : public QObject {
    Q_OBJECT
public:
    explicit ReloadServer(QObject* parent = nullptr);

    // Listens at `path` (WidgetCenter::socketPath() by default). Fails with a
    // message when another host already answers there; a socket file that
    // nobody answers on is left over from a host that ended, and is replaced.
    [[nodiscard]] bool listen(const QString& path, QString* error);
    [[nodiscard]] QString path() const { return m_server.fullServerName(); }

Q_SIGNALS:
    void reloadRequested();
    void addRequested(WidgetKit::WidgetFamily family);

private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer m_server;
};
