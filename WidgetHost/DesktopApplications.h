#pragma once

#include "WidgetKit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The installed desktop applications and their desktop actions, as the
// desktop's menus know them: the system shortcuts a widget can bind.
struct DesktopAction {
    QString id;
    QString name;
    QString exec;
};

struct DesktopApplication {
    QString id; // the desktop entry id without ".desktop"
    QString name;
    QString exec;
    QString icon;
    QString path;        // of the .desktop file
    bool hidden = false; // NoDisplay or Hidden: listed nowhere
    QList<DesktopAction> actions;
};

namespace DesktopApplications {

// $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS, in precedence order.
[[nodiscard]] QStringList directories();
// The visible applications of those directories by name; of two files with
// the same id the one in the earlier directory counts, even when hidden.
[[nodiscard]] QList<DesktopApplication> installed();

// One file's application, or nothing when it is not a launchable
// application entry. Names prefer the zh_CN, then the zh translation.
[[nodiscard]] std::optional<DesktopApplication> parse(const QByteArray& contents, const QString& id);

// Every application and each of its actions ("<id>:<action>"), with the
// titles the configuration shows and stores.
[[nodiscard]] QList<WidgetKit::SystemShortcut> shortcuts(const QList<DesktopApplication>& applications);

// The program and arguments that run an application or one of its actions,
// without the field codes that stand for files or URLs.
[[nodiscard]] std::optional<QStringList> command(const DesktopApplication& application, const QString& actionId);

// Starts the shortcut "<id>" or "<id>:<action>" found among the installed
// applications; false when there is no such entry or it does not start.
[[nodiscard]] bool launch(const QString& shortcutIdentifier);

} // namespace DesktopApplications
