/*
 * Turns .desktop files into shortcuts and runs them. installed() walks directories() in precedence
 * order, and parse() reads each file through groups() into an application with its actions.
 * shortcuts() flattens these into identifiers such as "editor:new", which launch() later takes
 * apart again. launch() scans the directories anew, finds the entry by id and lets command() turn
 * its Exec value into a program and arguments. Nothing is cached between calls, so an entry
 * removed in the meantime simply no longer launches.
 */
#include "DesktopApplications.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>

#include <algorithm>

namespace DesktopApplications {

namespace {

const QString entryGroup = QStringLiteral("Desktop Entry");
const QString actionGroupPrefix = QStringLiteral("Desktop Action ");

using Group = QHash<QString, QString>;

// The escapes of string values: \s \n \t \r \\.
QString unescaped(const QString& value)
{
    // A backslash at the very end has nothing to escape and is kept. An unlisted escape loses its
    // backslash, so "\;" becomes ";"; the default case handles "\\" in the same way.
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            result += QLatin1Char(' ');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        default:
            result += next;
            break;
        }
    }
    return result;
}

QHash<QString, Group> groups(const QByteArray& contents)
{
    // Both levels keep the first occurrence: a repeated group sets `current` to null, which skips
    // its lines, and a repeated key is ignored.
    QHash<QString, Group> result;
    // Points into `result`, whose elements may move when it grows. That is sound because the one
    // place that inserts a group also replaces this pointer.
    Group* current = nullptr;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            // A repeated group is malformed; the first one counts.
            current = result.contains(name) ? nullptr : &result[name];
            continue;
        }
        // Splits at the first "=", so "Exec=env A=1 editor" gives the key "Exec" and the value
        // "env A=1 editor". A position of 0 means an empty key, -1 no "=" at all; both are
        // skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Trimming comes before unescaping, so that a leading space written as "\s" survives.
        if (!current->contains(key))
            current->insert(key, unescaped(line.mid(equals + 1).trimmed()));
    }
    return result;
}

QString localized(const Group& group, const QString& key)
{
    // Looks up "Name[zh_CN]", then "Name[zh]", then plain "Name". An empty translation counts as
    // missing; without any of them the result is an empty string.
    for (const QString& locale : {QStringLiteral("zh_CN"), QStringLiteral("zh")}) {
        const QString value = group.value(key + QLatin1Char('[') + locale + QLatin1Char(']'));
        if (!value.isEmpty())
            return value;
    }
    return group.value(key);
}

bool isTrue(const Group& group, const QString& key)
{
    return group.value(key) == QLatin1String("true");
}

// The id of a file below an applications directory: its relative path with
// "/" as "-", without ".desktop".
QString entryId(const QDir& root, const QString& path)
{
    // "tools/editor.desktop" below the root becomes "tools-editor". The path must end in
    // ".desktop", because the suffix is cut by length without a check; the name filter in
    // installed() ensures it.
    QString relative = root.relativeFilePath(path);
    relative.chop(int(qstrlen(".desktop")));
    return relative.replace(QLatin1Char('/'), QLatin1Char('-'));
}

// The arguments of an Exec value: words separated by spaces, double quotes
// around words with spaces, backslash escapes inside quotes.
QStringList splitExec(const QString& exec)
{
    QStringList words;
    QString word;
    bool quoted = false;
    // Kept apart from `word` so that a quoted empty string still counts as an argument: `editor
    // ""` gives two words, the second empty. An unclosed quote takes the rest of the text into one
    // word.
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

// Expands the field codes of one argument; an argument that is only a code
// for files or URLs disappears, since a shortcut opens none.
QStringList expandFieldCodes(const QString& argument, const DesktopApplication& application)
{
    // Only a standalone "%i" becomes two arguments, and none without an icon. Inside a longer
    // argument the loop below drops it.
    if (argument == QLatin1String("%i"))
        return application.icon.isEmpty() ? QStringList() : QStringList{QStringLiteral("--icon"), application.icon};
    QString result;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
            result += argument[i];
            continue;
        }
        // Codes not handled here vanish: "%U" alone leaves nothing, while "--file=%f" leaves
        // "--file=". "%%" gives one percent sign. Since the splitting is already done, a name with
        // spaces put in for "%c" stays within one argument.
        const QChar code = argument[++i];
        if (code == QLatin1Char('%'))
            result += QLatin1Char('%');
        else if (code == QLatin1Char('c'))
            result += application.name;
        else if (code == QLatin1Char('k'))
            result += application.path;
    }
    // Drops an argument that its codes emptied, but keeps one that was empty from the start, as
    // `""` in the Exec value is.
    if (result.isEmpty() && !argument.isEmpty())
        return {};
    return {result};
}

void sortByName(QList<DesktopApplication>& applications)
{
    QCollator collator;
    // Stable, so applications whose names compare equal keep the order in which the directories
    // yielded them.
    std::stable_sort(
        applications.begin(), applications.end(),
        [&](const DesktopApplication& a, const DesktopApplication& b) { return collator.compare(a.name, b.name) < 0; });
}

} // namespace

QStringList directories()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty variable is treated like an unset one, here and for XDG_DATA_DIRS.
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList result{dataHome + QStringLiteral("/applications")};
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        result.append(dir + QStringLiteral("/applications"));
    return result;
}

std::optional<DesktopApplication> parse(const QByteArray& contents, const QString& id)
{
    const QHash<QString, Group> all = groups(contents);
    const auto entry = all.constFind(entryGroup);
    if (entry == all.constEnd() || entry->value(QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;
    DesktopApplication application;
    application.id = id;
    application.name = localized(*entry, QStringLiteral("Name"));
    application.exec = entry->value(QStringLiteral("Exec"));
    application.icon = entry->value(QStringLiteral("Icon"));
    // A hidden entry is still returned, marked as such; installed() does the filtering. The path
    // stays empty here and is filled in there too, which "%k" depends on.
    application.hidden = isTrue(*entry, QStringLiteral("NoDisplay")) || isTrue(*entry, QStringLiteral("Hidden"));
    if (application.name.isEmpty())
        return std::nullopt;
    for (const QString& actionId :
         entry->value(QStringLiteral("Actions")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // An action needs both its own "Desktop Action <id>" group and a name; otherwise it is
        // left out while the application stays.
        const auto group = all.constFind(actionGroupPrefix + actionId);
        if (group == all.constEnd())
            continue;
        const QString name = localized(*group, QStringLiteral("Name"));
        if (!name.isEmpty())
            application.actions.append({actionId, name, group->value(QStringLiteral("Exec"))});
    }
    return application;
}

QList<DesktopApplication> installed()
{
    QList<DesktopApplication> result;
    QSet<QString> seen;
    for (const QString& directory : directories()) {
        const QDir root(directory);
        QStringList files;
        QDirIterator it(directory, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        // The iterator promises no order. Sorting makes the result repeatable when two files of
        // one directory share an id: "a-b.desktop" sorts before "a/b.desktop" and wins the id
        // "a-b".
        files.sort();
        for (const QString& path : files) {
            const QString id = entryId(root, path);
            if (seen.contains(id))
                continue;
            // Claims the id before the file is opened, so a hidden, malformed or unreadable file
            // also masks files of the same id in later directories.
            seen.insert(id);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            auto application = parse(file.readAll(), id);
            if (!application || application->hidden)
                continue;
            application->path = path;
            result.append(std::move(*application));
        }
    }
    sortByName(result);
    return result;
}

QList<WidgetKit::SystemShortcut> shortcuts(const QList<DesktopApplication>& applications)
{
    QList<WidgetKit::SystemShortcut> result;
    for (const DesktopApplication& application : applications) {
        // The application itself comes first, then its actions: "editor" titled "Editor", then
        // "editor:new" titled "Editor · New".
        result.append({application.id, application.name});
        for (const DesktopAction& action : application.actions)
            result.append({application.id + QLatin1Char(':') + action.id,
                           application.name + QStringLiteral(" · ") + action.name});
    }
    return result;
}

std::optional<QStringList> command(const DesktopApplication& application, const QString& actionId)
{
    QString exec = application.exec;
    // An empty action id selects the application's own Exec value; an unknown one gives nothing
    // instead of falling back to it.
    if (!actionId.isEmpty()) {
        const auto action = std::find_if(application.actions.begin(), application.actions.end(),
                                         [&](const DesktopAction& a) { return a.id == actionId; });
        if (action == application.actions.end())
            return std::nullopt;
        exec = action->exec;
    }
    // Words are split first and expanded after, so `editor %F` gives just "editor". The list
    // returned is never empty, which lets launch() take its first element as the program.
    QStringList arguments;
    for (const QString& word : splitExec(exec))
        arguments += expandFieldCodes(word, application);
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

bool launch(const QString& shortcutIdentifier)
{
    // Splits at the first colon. "editor" and "editor:" both leave the action id empty and start
    // the application itself.
    const qsizetype colon = shortcutIdentifier.indexOf(QLatin1Char(':'));
    const QString id = colon < 0 ? shortcutIdentifier : shortcutIdentifier.left(colon);
    const QString actionId = colon < 0 ? QString() : shortcutIdentifier.mid(colon + 1);
    // Only entries found in the applications directories run: the stored
    // identifier never becomes a path or a command by itself.
    for (const DesktopApplication& application : installed()) {
        if (application.id != id)
            continue;
        const auto arguments = command(application, actionId);
        // The arguments go to the program as a list, without a shell to interpret them. Ids are
        // unique in installed(), so the first match decides the result.
        return arguments && QProcess::startDetached(arguments->first(), arguments->mid(1));
    }
    return false;
}

} // namespace DesktopApplications
