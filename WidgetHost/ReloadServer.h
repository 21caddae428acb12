#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "WidgetKit.h"

#include <functional>

class QLocalSocket;
class SingleInstanceLock;

// Listens where the app sends its reload request and reports each one,
// and answers the requests of `quillo-widget-host --add` (see
// AddWidgetRequest).
class ReloadServer : public QObject {
    Q_OBJECT
public:
    explicit ReloadServer(QObject* parent = nullptr);

    // Listens at `path` (WidgetCenter::socketPath() by default), replacing a
    // socket file left by a host that ended. Only the holder of the host's
    // lock listens; otherwise, or when listening fails, false with a message.
    [[nodiscard]] bool listen(const QString& path, const SingleInstanceLock& lock, QString* error);
    [[nodiscard]] QString path() const { return m_server.fullServerName(); }
    // Places the widget of an add request; why it placed none, or empty.
    using AddHandler = std::function<QString(WidgetKit::WidgetFamily)>;
    void setAddHandler(AddHandler handler) { m_add = std::move(handler); }

Q_SIGNALS:
    void reloadRequested();

private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer m_server;
    AddHandler m_add;
};
