#pragma once

#include <QString>

class QLocalServer;

// The one listener of a per-user local socket: a socket file that nobody
// answers on was left by a process that ended and is replaced; one that
// answers belongs to a process that still runs.
namespace LocalSocketServer {

// Whether a process of this user listens at `path` now.
[[nodiscard]] bool someoneAnswers(const QString& path);

// Makes `server` (only this user may connect) listen at `path`, creating
// its directory (see SocketDirectory). `failure` gets why not; `busy` is set when another process
// answers there.
[[nodiscard]] bool listenAlone(QLocalServer& server, const QString& path, QString* failure, bool* busy = nullptr);

} // namespace LocalSocketServer
