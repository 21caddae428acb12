#pragma once

#include <QString>

#include <sys/types.h>

// The per-user directory the local sockets live in: $XDG_RUNTIME_DIR/quillo,
// or $TMPDIR/quillo-<uid>/quillo when there is no runtime directory. A
// socket is made or reached only in a directory of this user that nobody
// else may write to, so that another user cannot stand in for the app or
// the widget host.
namespace SocketDirectory {

[[nodiscard]] QString path();

// Makes `directory` (and the per-user one in the temporary directory above
// it) with mode 0700 where missing, and checks each. False, with the reason
// in `failure`, when one is not a directory owned by `owner` or others may
// write to it; one of the owner's own that others may only read is closed
// to them.
[[nodiscard]] bool prepare(const QString& directory, QString* failure, uid_t owner);
[[nodiscard]] bool prepare(const QString& directory, QString* failure);

// Whether a socket in this directory may be trusted to belong to this user:
// the same check, without making or closing anything (true when it does not
// exist: nothing can answer there).
[[nodiscard]] bool isTrusted(const QString& directory);

} // namespace SocketDirectory
