/*
 * Checks and rewrites folders files, reads configure links and stores icon pictures. Results go to
 * stdout with exit code 0, while messages go to stderr with 1 for a failed operation and 2 for a
 * wrong command line. The two folders commands share readFolders(), which prints its own message,
 * so they just return 1 when it yields nothing.
 */
#include "ToolCommands.h"

#include "AppGroup.h"
#include "CanonicalUuid.h"
#include "Clock.h"
#include "FolderJson.h"
#include "IconFileName.h"
#include "IconImageStore.h"
#include "LaunchURLBuilder.h"
#include "SharedStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <numeric>

namespace {

constexpr int usageError = 2;

int failure(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

int usage(const char* text)
{
    QTextStream(stderr) << "usage: quillo-tool " << text << '\n';
    return usageError;
}

// Reads and decodes a folders file; on failure prints why and where.
std::optional<QList<QuilloModel>> readFolders(const QString& path)
{
    const auto bytes = SharedStore::readFile(path);
    if (!bytes) {
        // The size is looked up only after the read has failed, to choose the message. The shift
        // turns bytes into MiB: a limit of 4194304 would print as 4.
        if (QFileInfo(path).size() > SharedStore::maximumFileSize)
            failure(QStringLiteral("%1: larger than %2 MiB, which no folders file is; not read")
                        .arg(path)
                        .arg(SharedStore::maximumFileSize >> 20));
        else
            failure(QStringLiteral("%1: cannot be read").arg(path));
        return std::nullopt;
    }
    FolderDecodeError error;
    auto folders = FolderJson::decodeFolders(*bytes, Clock::now(), &error);
    if (!folders)
        failure(QStringLiteral("%1: %2").arg(path, error.describe()));
    return folders;
}

// The value after `flag`, or nothing.
std::optional<QString> option(const QStringList& arguments, const QString& flag)
{
    // The first occurrence counts, and whatever follows it is the value, even another flag. A flag
    // in last place gives nothing, the same as a missing one.
    const qsizetype at = arguments.indexOf(flag);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

} // namespace

int ToolCommands::check(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return usage("check FILE");
    const auto folders = readFolders(arguments.first());
    if (!folders)
        return 1;
    // accumulate() takes its sum type from the initial 0, an int, hence the cast of size(). A file
    // with no folders gives 0.
    const int slots = std::accumulate(folders->begin(), folders->end(), 0,
                                      [](int sum, const QuilloModel& f) { return sum + int(f.slots.size()); });
    const int configured = std::accumulate(folders->begin(), folders->end(), 0,
                                           [](int sum, const QuilloModel& f) { return sum + f.configuredSlotCount(); });
    QTextStream(stdout) << arguments.first() << ": " << folders->size() << " folders, " << slots << " slots, "
                        << configured << " configured\n";
    return 0;
}

int ToolCommands::normalize(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return usage("normalize FILE");
    const auto folders = readFolders(arguments.first());
    if (!folders)
        return 1;
    const auto bytes = FolderJson::encodeFolders(*folders);
    if (!bytes)
        return failure(QStringLiteral("%1: the folders cannot be written back").arg(arguments.first()));
    // The encoded bytes go out untouched: a text stream could recode them, and no newline is
    // added.
    std::fwrite(bytes->constData(), 1, std::size_t(bytes->size()), stdout);
    return 0;
}

int ToolCommands::parseLink(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return usage("parse-link URL");
    const auto target = LaunchURLBuilder::parseConfigureURL(arguments.first());
    if (!target)
        return failure(QStringLiteral("not a configure link"));
    QTextStream out(stdout);
    out << "folder " << CanonicalUuid::toString(target->folderID) << '\n';
    // This tests whether the link names a slot, not its number, so index 0 still prints "slot 0".
    if (target->slotIndex)
        out << "slot " << *target->slotIndex << '\n';
    return 0;
}

int ToolCommands::importIcon(const QStringList& arguments, const std::optional<QString>& storage)
{
    const auto folderText = option(arguments, QStringLiteral("--folder"));
    const auto slotText = option(arguments, QStringLiteral("--slot"));
    // Five is the picture plus two flags with a value each. The picture has to come first, but the
    // flags may swap: "a.png --slot S --folder F" passes, "--folder F --slot S a.png" is refused
    // for its leading dash. A picture whose name starts with a dash can be given as "./-a.png".
    if (arguments.size() != 5 || !folderText || !slotText || arguments.first().startsWith(QLatin1Char('-')))
        return usage("import-icon PICTURE --folder ID --slot ID");
    const auto folderID = CanonicalUuid::parse(*folderText);
    const auto slotID = CanonicalUuid::parse(*slotText);
    if (!folderID || !slotID)
        return failure(QStringLiteral("--folder and --slot need UUIDs in 8-4-4-4-12 form"));

    const QString picture = arguments.first();
    QFile file(picture);
    // The picture is opened before the storage is looked at, so an unreadable picture is reported
    // first when both are wanting.
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("%1: cannot be read").arg(picture));
    if (!storage)
        return failure(QStringLiteral("there is no storage directory"));
    // Read only after save() has returned no name; the braces give it a defined value until then.
    IconImageStore::SaveFailure why{};
    if (const auto name = IconImageStore::save(*storage, file.readAll(), *folderID, *slotID, &why)) {
        QTextStream(stdout) << *name << '\n';
        return 0;
    }
    if (why == IconImageStore::SaveFailure::tooLarge)
        return failure(IconImageStore::tooLargeMessage());
    if (why == IconImageStore::SaveFailure::notAPicture)
        return failure(QStringLiteral("%1: not a readable picture").arg(picture));
    // Any reason other than the two above is reported as a write failure, naming the icon
    // directory under the storage.
    return failure(QStringLiteral("%1/%2: the icon cannot be written there")
                       .arg(*storage, QLatin1String(IconFileName::directoryName)));
}
