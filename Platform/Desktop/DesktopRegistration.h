#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Tells the desktop that this program opens the configure links, so that
// `xdg-open "quillo://configure/…"` reaches it: a desktop entry of the app
// and the scheme's default handler in the user's mimeapps.list.
namespace DesktopRegistration {

inline constexpr const char* desktopFileName = "com.tovren.quillo.desktop";

// The Exec value that runs `program` with one URL: the path (quoted, as
// desktop entries require, when it holds a reserved character), then "%u".
[[nodiscard]] QByteArray execValue(const QString& program);
[[nodiscard]] QByteArray desktopEntry(const QString& program, const QString& scheme);
// `mimeApps` with `<scheme handler>=<desktop file>` under
// [Default Applications]; every other line is kept. Nothing when it already
// names the desktop file first.
[[nodiscard]] std::optional<QByteArray> withDefaultHandler(const QByteArray& mimeApps, const QString& scheme);

// Writes what is missing or different, atomically. The reason when it could
// not.
[[nodiscard]] std::optional<QString> registerProgram(const QString& program, const QString& scheme);

} // namespace DesktopRegistration
