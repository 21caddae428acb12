/*
 * Turns a shortcut's name into a file of one per-user directory and starts that file. names()
 * lists what is there, nameInURL() takes a name out of a URL without checking it, and run() gets
 * its path from file(), which refuses names that could lead out of the directory. Nothing is
 * cached, so a change to the directory shows at the next call.
 */
#include "ShortcutFolder.h"

#include "InstalledApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>

namespace ShortcutFolder {

namespace {

const QString desktopSuffix = QStringLiteral(".desktop");

bool isAcceptedName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar::Null);
}

// A plain file of the directory itself, never a link that leads elsewhere.
bool isPlainFile(const QFileInfo& file)
{
    return file.isFile() && !file.isSymLink();
}

// A file called just ".desktop" does not count, since cutting the suffix off would leave an empty
// name.
bool isDesktopFile(const QFileInfo& file)
{
    return file.fileName().endsWith(desktopSuffix) && file.fileName().size() > desktopSuffix.size();
}

bool startScript(const QFileInfo& script)
{
    if (!script.isExecutable())
        return false;
    // The member startDetached() honours the settings made here, and the script goes on running
    // after this local object is destroyed.
    QProcess process;
    process.setProgram(script.filePath());
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace

QString directory()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/quillo/shortcuts");
}

QStringList names()
{
    QStringList result;
    for (const QFileInfo& file : QDir(directory()).entryInfoList(QDir::Files)) {
        if (!isPlainFile(file))
            continue;
        if (isDesktopFile(file))
            result.append(file.fileName().chopped(desktopSuffix.size()));
        else if (file.isExecutable())
            result.append(file.fileName());
    }
    // A script "foo" and a "foo.desktop" both give "foo"; file() then picks the script.
    result.removeDuplicates();
    result.sort();
    return result;
}

std::optional<QString> nameInURL(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("shortcuts") ||
        parsed.host() != QLatin1String("run-shortcut"))
        return std::nullopt;
    const QUrlQuery query(parsed);
    if (!query.hasQueryItem(QStringLiteral("name")))
        return std::nullopt;
    // Decoding turns "a%2Fb" into "a/b", which file() refuses later. "?name=" gives an empty
    // string here, not nothing.
    return query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
}

std::optional<QString> file(const QString& name)
{
    if (!isAcceptedName(name))
        return std::nullopt;
    const QDir folder(directory());
    // A file named exactly so is a script, unless it is a desktop file;
    // then "<name>.desktop".
    const QFileInfo exact(folder.filePath(name));
    if (isPlainFile(exact) && !isDesktopFile(exact))
        return exact.isExecutable() ? std::optional(exact.filePath()) : std::nullopt;
    // The suffix is added even to a name that already ends in it: "foo.desktop" leads to
    // "foo.desktop.desktop", the file that names() lists under that name.
    const QFileInfo entry(folder.filePath(name + desktopSuffix));
    return isPlainFile(entry) ? std::optional(entry.filePath()) : std::nullopt;
}

bool run(const QString& name)
{
    const auto path = file(name);
    if (!path)
        return false;
    const QFileInfo found(*path);
    return isDesktopFile(found) ? InstalledApplications::launchFile(found.filePath()) : startScript(found);
}

} // namespace ShortcutFolder
