#pragma once

#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>

class QLocalServer;
class QLocalSocket;
class SingleInstanceLock;

// The one listener of a per-user local socket, and how a client reaches it.
// Only the process that holds the program's SingleInstanceLock listens: a
// socket file it finds was left by a process that ended, and is replaced.
namespace LocalSocketServer {

// Makes `server` (only this user may connect) listen at `path`, creating its
// directory (see SocketDirectory). Refused unless `lock` is held. `failure`
// gets why not.
[[nodiscard]] bool listen(QLocalServer& server, const QString& path, const SingleInstanceLock& lock, QString* failure);

// Connects `socket` to the listener at `path`, trying again until `deadline`
// while none listens there: the process that holds the lock may still be
// starting.
[[nodiscard]] bool connect(QLocalSocket& socket, const QString& path, QIODevice::OpenMode mode,
                           const QDeadlineTimer& deadline);

} // namespace LocalSocketServer
