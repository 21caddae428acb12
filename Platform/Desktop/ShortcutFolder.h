#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The person's shortcuts on this desktop: each an executable file or a
// ".desktop" file directly in $XDG_DATA_HOME/quillo/shortcuts/, named by its
// file name without ".desktop". Symbolic links are no shortcuts: what runs
// is always a file of that directory.
namespace ShortcutFolder {

[[nodiscard]] QString directory();
// The shortcuts' names, sorted, each once.
[[nodiscard]] QStringList names();

// The name a "shortcuts://run-shortcut?name=…" URL carries, decoded;
// nothing for any other URL.
[[nodiscard]] std::optional<QString> nameInURL(const QString& url);

// The file run() would start for the name: a script, or "<name>.desktop";
// nothing for a name with "/", an empty name, "." or "..", no such
// shortcut, or a script without the executable bit.
[[nodiscard]] std::optional<QString> file(const QString& name);

// Starts the shortcut's file: a script without a shell, without arguments,
// detached, in the home directory; a desktop file through GIO. Either
// reads and writes the null device, never the caller's terminal or log.
// False when there is no such file or it does not start.
[[nodiscard]] bool run(const QString& name);

} // namespace ShortcutFolder
