/*
 * Lists the desktop applications and starts them from their desktop entries. Listing and lookup by
 * ID both go through entryAt(), which reads and parses one file; all() then keeps what the menus
 * show, while launch() and launchFile() pass the entry to start(), which runs its command
 * detached. Nothing is kept between calls, so an ID taken from all() is looked up again at launch
 * and may be gone by then.
 */
#include "InstalledApplications.h"

#include "DesktopEntry.h"
#include "DesktopEntryFiles.h"

#include <QCollator>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace InstalledApplications {

namespace {

const QString desktopPrefix = QStringLiteral("desktop.");

std::optional<DesktopEntry> entryAt(const QString& path)
{
    const std::optional<QByteArray> bytes = DesktopEntryFiles::read(path);
    return bytes ? DesktopEntry::parse(*bytes) : std::nullopt;
}

InstalledApplication application(const DesktopEntry& entry, const QString& desktopID)
{
    InstalledApplication result{desktopID, entry.name, entry.genericName, entry.icon, {}};
    for (const DesktopEntry::Action& action : entry.actions)
        result.actions.append({action.id, action.name});
    return result;
}

void sortByName(QList<InstalledApplication>& applications)
{
    QCollator collator;
    // Stable, so that applications whose names compare equal keep the order in which all() met
    // them.
    std::stable_sort(applications.begin(), applications.end(),
                     [&](const InstalledApplication& a, const InstalledApplication& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
}

enum class Output { inherited, discarded };

bool start(const DesktopEntry& entry, const QString& path, const QString& actionID, Output output = Output::inherited)
{
    const std::optional<QStringList> command = entry.command(path, actionID);
    if (!command)
        return false;
    QProcess process;
    // The first element is the program and the rest its arguments, so a command that is present
    // must never be empty.
    process.setProgram(command->first());
    process.setArguments(command->mid(1));
    process.setWorkingDirectory(entry.workingDirectory);
    if (output == Output::discarded) {
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // The program outlives this local QProcess; true says only that it started, not how it ended.
    return process.startDetached();
}

// A desktop-file ID, never a path.
bool isEntryName(const QString& desktopID)
{
    return !desktopID.isEmpty() && !desktopID.contains(QLatin1Char('/')) && !desktopID.contains(QChar::Null);
}

// The ID must pass isEntryName() before it reaches the file lookup. The path comes back with the
// entry because start() needs both.
std::optional<std::pair<DesktopEntry, QString>> installed(const QString& desktopID)
{
    if (!isEntryName(desktopID))
        return std::nullopt;
    const std::optional<QString> path = DesktopEntryFiles::find(desktopID);
    if (!path)
        return std::nullopt;
    std::optional<DesktopEntry> entry = entryAt(*path);
    if (!entry)
        return std::nullopt;
    return std::pair{std::move(*entry), *path};
}

} // namespace

QList<InstalledApplication> all()
{
    QList<InstalledApplication> result;
    QSet<QString> seen;
    for (const QString& directory : DesktopEntryFiles::directories()) {
        for (const DesktopEntryFiles::File& file : DesktopEntryFiles::below(directory)) {
            // The first file of an ID decides, even when it hides the entry.
            if (seen.contains(file.desktopID))
                continue;
            seen.insert(file.desktopID);
            if (const auto entry = entryAt(file.path); entry && entry->shownHere())
                result.append(application(*entry, file.desktopID));
        }
    }
    sortByName(result);
    return result;
}

QStringList desktopIDs(const QString& identifier)
{
    // "desktop.org.kde.kate" gives itself, then "org.kde.kate"; a bare "desktop." gives only
    // itself, since nothing is left after the prefix.
    QStringList result{identifier};
    if (identifier.startsWith(desktopPrefix) && identifier.size() > desktopPrefix.size())
        result.append(identifier.mid(desktopPrefix.size()));
    return result;
}

bool isInstalled(const QString& desktopID)
{
    return installed(desktopID).has_value();
}

bool launch(const QString& desktopID, const QString& actionID)
{
    // Unlike all(), this does not ask shownHere(), so being left out of the menus does not by
    // itself stop a launch.
    const auto found = installed(desktopID);
    return found && start(found->first, found->second, actionID);
}

bool launchFile(const QString& path)
{
    const std::optional<DesktopEntry> entry = entryAt(path);
    return entry && start(*entry, path, QString(), Output::discarded);
}

} // namespace InstalledApplications
