#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The installed desktop applications as the desktop's menus list them:
// $XDG_DATA_HOME/applications before each of $XDG_DATA_DIRS, the earlier
// file winning for one desktop-file ID (even when it hides the entry), each
// entry judged as a menu does (Type, Hidden, TryExec and the program,
// NoDisplay, OnlyShowIn/NotShowIn against XDG_CURRENT_DESKTOP), the files
// found and read within bounds (DesktopEntryFiles). The directories are read
// afresh on every listing and every launch; GLib reads the XDG variables
// once per process, so a test that needs other directories runs a process
// of its own.
struct InstalledApplicationAction {
    QString id;
    QString name;
    friend bool operator==(const InstalledApplicationAction&, const InstalledApplicationAction&) = default;
};

struct InstalledApplication {
    QString desktopID; // "kde4-kate" for kde4/kate.desktop, without ".desktop"
    QString name;      // Name[zh_CN], then Name[zh], then Name
    QString genericName;
    QString icon; // an icon theme name or an absolute file, or empty
    QList<InstalledApplicationAction> actions;
    friend bool operator==(const InstalledApplication&, const InstalledApplication&) = default;
};

namespace InstalledApplications {

// The applications the menus show, sorted by name.
[[nodiscard]] QList<InstalledApplication> all();

// How a part of a program asks for the applications: main() hands it all(),
// a test a fixed list. Callable from any thread.
using Listing = std::function<QList<InstalledApplication>()>;

// The desktop-file IDs an identifier may name, in the order they are
// tried: "<identifier>", then for "desktop.<ID>" the "<ID>".
[[nodiscard]] QStringList desktopIDs(const QString& identifier);

// Whether an application entry of that ID is installed, shown in the menus or not.
[[nodiscard]] bool isInstalled(const QString& desktopID);
// Starts the application, or one of its desktop actions, detached, from its
// Exec line; false when there is no such installed entry, no such action,
// or it did not start.
[[nodiscard]] bool launch(const QString& desktopID, const QString& actionID = QString());
// Starts the application of one desktop file; its program reads and writes
// the null device.
[[nodiscard]] bool launchFile(const QString& path);

} // namespace InstalledApplications
