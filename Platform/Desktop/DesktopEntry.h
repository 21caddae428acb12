#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One application's desktop entry, read from the bytes of its file and
// judged as the desktop's menus judge it, with GLib's key-file parser and
// nothing of GIO (whose every entry makes it walk all applications
// directories itself, links and all).
struct DesktopEntry {
    struct Action {
        QString id;
        QString name;
        QString exec;
    };

    QString name; // Name[zh_CN], then Name[zh], then Name; never empty
    QString genericName;
    QString icon; // a theme name (without a stray ".png") or an absolute file
    QString exec;
    QString workingDirectory;
    bool terminal = false;
    bool noDisplay = false;
    QStringList onlyShowIn;
    QStringList notShowIn;
    QList<Action> actions; // those with a name and a command

    // An entry of type Application that is not Hidden, has a name, and whose
    // programs (TryExec, then the command's) are found; nothing otherwise.
    [[nodiscard]] static std::optional<DesktopEntry> parse(const QByteArray& bytes);

    // Whether the menus of this desktop (XDG_CURRENT_DESKTOP) show it.
    [[nodiscard]] bool shownHere() const;

    // The program and its arguments for the application, or for one of its
    // actions, started without files: field codes expanded as the desktop
    // entry format says (%i, %c, %k from `path`; file codes dropped), a
    // terminal put in front for Terminal=true. Nothing when it cannot be read.
    [[nodiscard]] std::optional<QStringList> command(const QString& path, const QString& actionID = QString()) const;
};
