#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Tells the desktop which program opens the configure links and the shortcut
// links, so that `xdg-open "quillo://configure/…"` and
// `xdg-open "shortcuts://run-shortcut?name=…"` reach it. An installed app has
// its installed desktop entry; a build tree's app writes an entry of its own
// ID, so that it never hides the installed one, and makes it the schemes'
// default handler only where no installed entry is. An installed app clears
// away what builds of older versions left: an entry of the installed ID that
// starts their program, and defaults that name a build's entry.
namespace DesktopRegistration {

inline constexpr const char* desktopFileName = "com.tovren.quillo.desktop";
inline constexpr const char* buildDesktopFileName = "com.tovren.quillo.build.desktop";
inline constexpr const char* shortcutScheme = "shortcuts";

// The Exec value that runs `program` with one URL: the path (quoted, as
// desktop entries require, when it holds a reserved character), then "%u".
[[nodiscard]] QByteArray execValue(const QString& program);
// A build tree's entry: its own name, its icon file when there is one, and
// TryExec, so that the menus drop it once the build tree is gone.
[[nodiscard]] QByteArray buildEntry(const QString& program, const QString& scheme, const QString& icon);
// The program of an entry exactly as builds of older versions wrote it under
// the installed ID; nothing for any other entry (one a person wrote or changed).
[[nodiscard]] std::optional<QString> formerBuildProgram(const QByteArray& entry, const QString& scheme);

// The desktop file that `mimeApps` names first for the scheme under
// [Default Applications]; empty when none.
[[nodiscard]] QByteArray defaultHandler(const QByteArray& mimeApps, const QString& scheme);
// `mimeApps` with `<scheme handler>=<desktopFile>` under
// [Default Applications]; every other line is kept. Nothing when it already
// names the desktop file first.
[[nodiscard]] std::optional<QByteArray> withDefaultHandler(const QByteArray& mimeApps, const QString& scheme,
                                                           const QByteArray& desktopFile);

// For the app of a build tree. Writes what is missing or different,
// atomically; the reason when it could not.
[[nodiscard]] std::optional<QString> registerBuild(const QString& program, const QString& scheme, const QString& icon);
// For an installed app, `program`: an older build's entry of the installed ID
// goes unless it starts this program, and defaults that name the build's
// entry name the installed one. The reason when it could not.
[[nodiscard]] std::optional<QString> repairForInstalled(const QString& program, const QString& scheme);

} // namespace DesktopRegistration
