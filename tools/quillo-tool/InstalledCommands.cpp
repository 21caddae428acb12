#include "ToolCommands.h"

#include "InstalledApplicationEntries.h"
#include "Shortcuts.h"

#include <QTextStream>

// The installed applications the picker offers for the query: identifier,
// a tab, the name, by name.
int ToolCommands::apps(const QStringList& arguments, const QList<InstalledApplication>& installed)
{
    const QString query = arguments.join(QLatin1Char(' ')).trimmed();
    QTextStream out(stdout);
    for (const ApplicationCatalogEntry& entry : InstalledApplicationEntries::entries(installed))
        if (entry.matches(query))
            out << entry.bundleIdentifier << '\t' << entry.name << '\n';
    return 0;
}

// The shortcuts of the shortcuts folder, one name a line.
int ToolCommands::shortcuts(const QStringList& arguments, const Shortcuts& shortcuts)
{
    if (!arguments.isEmpty()) {
        QTextStream(stderr) << "usage: quillo-tool shortcuts\n";
        return 2;
    }
    QTextStream out(stdout);
    for (const QString& name : shortcuts.names())
        out << name << '\n';
    return 0;
}
