/*
 * Carries folders out of and into the storage directory: listing and restoring backups, exporting
 * to a file and importing from one. Each command checks its arguments first, then that there is a
 * storage directory, and only then builds a Storage and does the work. Results go to standard
 * output and complaints to standard error; the exit code is 0 for success, 1 for a failure and 2
 * for wrong usage.
 */
#include "ToolCommands.h"

#include "CanonicalUuid.h"
#include "DurableFile.h"
#include "FolderStore.h"
#include "SharedStore.h"
#include "WidgetCenter.h"

#include <QTextStream>

namespace {

int failure(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

int usage(const char* text)
{
    QTextStream(stderr) << "usage: quillo-tool " << text << '\n';
    return 2;
}

// Two folders with three and no configured slots read "Work (3), Home (0)"; an empty list gives an
// empty string.
QString summary(const QList<QuilloModel>& folders)
{
    QStringList parts;
    for (const QuilloModel& folder : folders)
        parts.append(QStringLiteral("%1 (%2)").arg(folder.name).arg(folder.configuredSlotCount()));
    return parts.join(QStringLiteral(", "));
}

// The tool writes as the app does: through the one store, and the widgets
// are told.
struct Storage {
    // Members are built in declaration order, so `shared` and `widgets` must stay above `folders`,
    // which is handed both and is destroyed before them.
    explicit Storage(const QString& directory) : shared(directory), folders(shared, &widgets) {}
    SharedStore shared;
    WidgetCenter widgets;
    FolderStore folders;
};

} // namespace

int ToolCommands::backups(const QStringList& arguments, const std::optional<QString>& storage)
{
    if (!arguments.isEmpty())
        return usage("backups");
    if (!storage)
        return failure(QStringLiteral("there is no storage directory"));
    QTextStream out(stdout);
    for (const FolderBackups::Backup& backup : Storage(*storage).folders.backups())
        out << backup.id << '\t' << backup.keptAt.toString(Qt::ISODate) << '\t' << summary(backup.folders) << '\n';
    return 0;
}

int ToolCommands::restore(const QStringList& arguments, const std::optional<QString>& storage)
{
    if (arguments.size() != 1)
        return usage("restore ID");
    if (!storage)
        return failure(QStringLiteral("there is no storage directory"));
    Storage files(*storage);
    // Looked up first so that an unknown ID gets its own message, apart from a restore that fails.
    if (!FolderBackups::find(*storage, arguments.first(), files.shared.now()))
        return failure(QStringLiteral("%1: no such backup (quillo-tool backups lists them)").arg(arguments.first()));
    if (!files.folders.restore(arguments.first()))
        return failure(QStringLiteral("%1: the backup could not be restored").arg(arguments.first()));
    return 0;
}

int ToolCommands::exportFolders(const QStringList& arguments, const std::optional<QString>& storage)
{
    QStringList rest = arguments;
    // The option may stand before or after OUT. "--folder ID out.json" leaves just "out.json" in
    // `rest`; "out.json --folder" has no value to take, so both words stay and the usage check
    // rejects them.
    const qsizetype at = rest.indexOf(QStringLiteral("--folder"));
    std::optional<QString> folderText;
    if (at >= 0 && at + 1 < rest.size()) {
        folderText = rest[at + 1];
        rest.remove(at, 2);
    }
    // The middle test catches a lone "--folder", which would otherwise pass as the one remaining
    // argument. The last rejects unknown options instead of writing a file by that name.
    if (rest.size() != 1 || (at >= 0 && !folderText) || rest.first().startsWith(QLatin1Char('-')))
        return usage("export [--folder ID] OUT");
    const QString out = rest.first();
    std::optional<QUuid> folderID;
    // Assigns and tests in one go; without --folder the ID stays empty and no single folder is
    // singled out.
    if (folderText && !(folderID = CanonicalUuid::parse(*folderText)))
        return failure(QStringLiteral("--folder needs a UUID in 8-4-4-4-12 form"));
    if (!storage)
        return failure(QStringLiteral("there is no storage directory"));
    const auto content = Storage(*storage).folders.exportContent(folderID);
    // Reading `folderText` here relies on the export coming back empty only when a folder was
    // asked for.
    if (!content)
        return failure(QStringLiteral("%1: no such folder").arg(*folderText));
    // Encoded in full before OUT is touched, so content that is too large leaves an existing file
    // as it was.
    const auto bytes = FolderExportFile::encode(*content);
    if (!bytes)
        return failure(QStringLiteral("the folders are too large for one export file"));
    if (!DurableFile::replace(out, *bytes))
        return failure(QStringLiteral("%1: cannot be written").arg(out));
    return 0;
}

int ToolCommands::importFolders(const QStringList& arguments, const std::optional<QString>& storage)
{
    if (arguments.size() != 1)
        return usage("import FILE");
    if (!storage)
        return failure(QStringLiteral("there is no storage directory"));
    Storage files(*storage);
    FolderExportFile::Failure why{};
    const auto content = FolderExportFile::read(arguments.first(), files.shared.now(), &why);
    if (!content)
        return failure(QStringLiteral("%1: %2").arg(arguments.first(), FolderExportFile::message(why)));
    // The sense is reversed from the calls above: a value is the reason for refusal, and an empty
    // result means the import went through.
    if (const auto refused = files.folders.importContent(*content))
        return failure(QStringLiteral("%1: %2").arg(arguments.first(), *refused));
    QTextStream(stdout) << summary(content->folders) << '\n';
    return 0;
}
