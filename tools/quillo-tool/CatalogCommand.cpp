#include "ToolCommands.h"

#include "ApplicationCatalog.h"

#include <QTextStream>

// Lists the shipped catalog's entries that match the query, grouped under the
// picker's headings in the picker's order; entries of any other category are
// not shown, as in the picker.
int ToolCommands::catalog(const QStringList& arguments)
{
    const QString query = arguments.join(QLatin1Char(' ')).trimmed();
    const QList<ApplicationCatalogEntry>& entries = ApplicationCatalog::bundled();
    if (entries.isEmpty()) {
        QTextStream(stderr) << "the application catalog is missing or cannot be read\n";
        return 1;
    }
    QTextStream out(stdout);
    bool any = false;
    for (const QString& category : ApplicationCatalog::categories()) {
        bool headed = false;
        for (const ApplicationCatalogEntry& entry : entries) {
            if (entry.category != category || !entry.matches(query))
                continue;
            if (!headed) {
                out << (any ? "\n" : "") << category << '\n';
                headed = any = true;
            }
            out << "  " << entry.bundleIdentifier << '\t' << entry.name << '\n';
        }
    }
    if (!any) {
        out.flush();
        QTextStream(stderr) << "no catalog entry matches \"" << query << "\"\n";
        return 1;
    }
    return 0;
}
