#pragma once

#include "InstalledApplications.h"
#include "WidgetKit.h"

#include <QList>
#include <QString>

// The installed applications and their desktop actions as the system
// shortcuts a widget can bind: "<desktop-file ID>" or "<ID>:<action>".
namespace DesktopApplications {

// Every application and each of its actions, with the titles the
// configuration shows and stores.
[[nodiscard]] QList<WidgetKit::SystemShortcut> shortcuts(const QList<InstalledApplication>& applications);

// Starts the shortcut "<id>" or "<id>:<action>" through the installed
// applications; false when there is no such entry or it does not start.
[[nodiscard]] bool launch(const QString& shortcutIdentifier);

} // namespace DesktopApplications
