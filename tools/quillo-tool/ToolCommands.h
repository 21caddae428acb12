#pragma once

#include "InstalledApplications.h"
#include "SystemVersion.h"

#include <QStringList>

#include <optional>

class Shortcuts;
class SlotLauncher;

// The subcommands of quillo-tool. Each takes its arguments (after the
// subcommand's name) and the services main() made for it, and returns the
// process's exit code.
namespace ToolCommands {

int check(const QStringList& arguments);
int normalize(const QStringList& arguments);
int parseLink(const QStringList& arguments);
// Into the icon directory of `storage` (nothing when there is no storage directory).
int importIcon(const QStringList& arguments, const std::optional<QString>& storage);
// The storage directory's backups, and restoring one.
int backups(const QStringList& arguments, const std::optional<QString>& storage);
int restore(const QStringList& arguments, const std::optional<QString>& storage);
// Its folders to and from an export file.
int exportFolders(const QStringList& arguments, const std::optional<QString>& storage);
int importFolders(const QStringList& arguments, const std::optional<QString>& storage);
int catalog(const QStringList& arguments);
int search(const QStringList& arguments);
int render(const QStringList& arguments);
int resolve(const QStringList& arguments, SystemVersion system);
int open(const QStringList& arguments, SlotLauncher& launcher);
int apps(const QStringList& arguments, const QList<InstalledApplication>& installed);
int shortcuts(const QStringList& arguments, const Shortcuts& shortcuts);

} // namespace ToolCommands
