#include "DesktopRegistration.h"

#include "DesktopEntry.h"
#include "DesktopEntryFiles.h"
#include "DesktopEntryText.h"
#include "DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace DesktopRegistration {

namespace {

const QByteArray defaultsHeader = "[Default Applications]";

QByteArray keyOf(const QByteArray& line)
{
    // A line without "=" gives an empty key, which never equals the handler key looked for.
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.left(equals).trimmed();
}

bool isSectionHeader(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

std::optional<QByteArray> readExisting(const QString& path, QString* failure)
{
    // A missing file reads as empty content, so a first registration takes the same path as an
    // update; only a file that exists but cannot be opened is a failure.
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    return file.readAll();
}

// Replaces the file's content unless it is that already. A link is followed,
// so that a list kept elsewhere stays where it is.
std::optional<QString> writeIfDifferent(const QString& path,
                                        const std::function<std::optional<QByteArray>(const QByteArray&)>& update)
{
    const QFileInfo info(path);
    // A link whose target is missing has no canonical path, so the given path itself is used then.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    QString failure;
    const std::optional<QByteArray> existing = readExisting(target, &failure);
    if (!existing)
        return failure;
    const std::optional<QByteArray> updated = update(*existing);
    if (!updated)
        return std::nullopt;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !DurableFile::replace(target, *updated))
        return QStringLiteral("cannot write %1").arg(path);
    return std::nullopt;
}

QString applicationsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/");
}

QString mimeAppsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

const QByteArray appName = QStringLiteral("澄屿").toUtf8();

QByteArray mimeTypes(const QString& scheme)
{
    return "MimeType=x-scheme-handler/" + scheme.toUtf8() + ";x-scheme-handler/" + shortcutScheme + ";\n";
}

// What builds wrote under the installed ID, the first ones without the
// shortcut links.
QByteArray formerEntry(const QString& program, const QString& scheme, bool withShortcuts)
{
    return "[Desktop Entry]\nType=Application\nName=" + appName + "\nExec=" + execValue(program) +
           "\nNoDisplay=false\n" +
           (withShortcuts ? mimeTypes(scheme) : "MimeType=x-scheme-handler/" + scheme.toUtf8() + ";\n");
}

// The argument that DesktopEntryText::execArgument made these bytes of;
// checked by the caller, who makes them again.
QString execArgumentOf(const QByteArray& bytes)
{
    QByteArray unescaped;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        if (c == '%' && next == '%') {
            unescaped += '%';
            ++i;
        } else if (c == '\\' && next) {
            unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
            ++i;
        } else {
            unescaped += c;
        }
    }
    if (unescaped.size() < 2 || !unescaped.startsWith('"') || !unescaped.endsWith('"'))
        return QString::fromUtf8(unescaped);
    QByteArray unquoted;
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped[i] == '\\' && i + 2 < unescaped.size())
            ++i;
        unquoted += unescaped[i];
    }
    return QString::fromUtf8(unquoted);
}

bool sameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Whether the installed ID leads to an entry whose program is there.
bool installedEntryFound()
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("applications/") + QLatin1String(desktopFileName));
    if (path.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = DesktopEntryFiles::read(path);
    return bytes && DesktopEntry::parse(*bytes).has_value();
}

// Removes the entry an older build left under the installed ID, unless it
// starts `kept`.
std::optional<QString> forgetFormerBuild(const QString& scheme, const QString& kept = QString())
{
    const QString path = applicationsDirectory() + QLatin1String(desktopFileName);
    const std::optional<QByteArray> bytes = DesktopEntryFiles::read(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> program = formerBuildProgram(*bytes, scheme);
    if (!program || (!kept.isEmpty() && sameFile(*program, kept)))
        return std::nullopt;
    if (!QFile::remove(path))
        return QStringLiteral("cannot remove %1").arg(path);
    return std::nullopt;
}

// Sets each scheme's default handler to what `choose` makes of the one it
// names now; an empty choice leaves it.
std::optional<QString> updateDefaults(const QString& scheme, const std::function<QByteArray(const QByteArray&)>& choose)
{
    return writeIfDifferent(mimeAppsPath(), [&](const QByteArray& existing) -> std::optional<QByteArray> {
        QByteArray result = existing;
        bool changed = false;
        for (const QString& each : {scheme, QString::fromLatin1(shortcutScheme)}) {
            const QByteArray wanted = choose(defaultHandler(result, each));
            if (wanted.isEmpty())
                continue;
            if (auto updated = withDefaultHandler(result, each, wanted)) {
                result = *updated;
                changed = true;
            }
        }
        return changed ? std::optional<QByteArray>(result) : std::nullopt;
    });
}

} // namespace

QByteArray execValue(const QString& program)
{
    // The field code is added after the escaping, which would otherwise turn it into a literal
    // "%%u".
    return DesktopEntryText::execArgument(program) + " %u";
}

QByteArray buildEntry(const QString& program, const QString& scheme, const QString& icon)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           appName + QStringLiteral("（本地构建）").toUtf8() + "\nExec=" + execValue(program) +
           "\nTryExec=" + DesktopEntryText::stringValue(program) + "\n" +
           (icon.isEmpty() ? QByteArray() : "Icon=" + DesktopEntryText::stringValue(icon) + "\n") +
           mimeTypes(scheme).chopped(1) + "application/x-quillo-folders;\n";
}

std::optional<QString> formerBuildProgram(const QByteArray& entry, const QString& scheme)
{
    const qsizetype exec = entry.indexOf("\nExec=");
    const qsizetype end = exec < 0 ? -1 : entry.indexOf(" %u\n", exec);
    if (end < 0)
        return std::nullopt;
    const QString program = execArgumentOf(entry.mid(exec + 6, end - exec - 6));
    if (program.isEmpty() ||
        (entry != formerEntry(program, scheme, true) && entry != formerEntry(program, scheme, false)))
        return std::nullopt;
    return program;
}

QByteArray defaultHandler(const QByteArray& mimeApps, const QString& scheme)
{
    const QByteArray key = "x-scheme-handler/" + scheme.toUtf8();
    bool inDefaults = false;
    for (const QByteArray& line : mimeApps.split('\n')) {
        if (isSectionHeader(line))
            inDefaults = line.trimmed() == defaultsHeader;
        else if (inDefaults && keyOf(line) == key)
            return line.mid(line.indexOf('=') + 1).split(';').first().trimmed();
    }
    return {};
}

std::optional<QByteArray> withDefaultHandler(const QByteArray& mimeApps, const QString& scheme,
                                             const QByteArray& desktopFile)
{
    const QByteArray key = "x-scheme-handler/" + scheme.toUtf8();
    const QByteArray wanted = key + '=' + desktopFile;
    QList<QByteArray> lines = mimeApps.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break

    const auto header = std::find_if(lines.cbegin(), lines.cend(),
                                     [](const QByteArray& line) { return line.trimmed() == defaultsHeader; });
    const qsizetype section = header == lines.cend() ? -1 : header - lines.cbegin();
    if (section < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append(defaultsHeader);
        lines.append(wanted);
        return lines.join('\n') + '\n';
    }

    qsizetype end = section + 1;
    while (end < lines.size() && !isSectionHeader(lines[end]))
        ++end;
    QList<qsizetype> found;
    qsizetype lastEntry = section;
    for (qsizetype i = section + 1; i < end; ++i) {
        if (keyOf(lines[i]) == key)
            found.append(i);
        if (!lines[i].trimmed().isEmpty())
            lastEntry = i;
    }
    if (found.size() == 1) {
        const QByteArray value = lines[found.first()].mid(lines[found.first()].indexOf('=') + 1).trimmed();
        if (value.split(';').first().trimmed() == desktopFile)
            return std::nullopt;
    }
    if (found.isEmpty()) {
        lines.insert(lastEntry + 1, wanted);
    } else {
        // Later copies of the key would override the first one.
        for (qsizetype i = found.size() - 1; i > 0; --i)
            lines.removeAt(found[i]);
        lines[found.first()] = wanted;
    }
    return lines.join('\n') + '\n';
}

std::optional<QString> registerBuild(const QString& program, const QString& scheme, const QString& icon)
{
    if (auto failure = forgetFormerBuild(scheme))
        return failure;
    const QByteArray entry = buildEntry(program, scheme, icon);
    if (auto failure = writeIfDifferent(applicationsDirectory() + QLatin1String(buildDesktopFileName),
                                        [&](const QByteArray& existing) {
                                            return existing == entry ? std::nullopt : std::optional<QByteArray>(entry);
                                        }))
        return failure;
    // With an installed entry there, the installed app is the one links start.
    const bool installed = installedEntryFound();
    return updateDefaults(scheme, [installed](const QByteArray& current) {
        if (!installed)
            return QByteArray(buildDesktopFileName);
        return current == buildDesktopFileName ? QByteArray(desktopFileName) : QByteArray();
    });
}

std::optional<QString> repairForInstalled(const QString& program, const QString& scheme)
{
    if (auto failure = forgetFormerBuild(scheme, program))
        return failure;
    return updateDefaults(scheme, [](const QByteArray& current) {
        return current == buildDesktopFileName ? QByteArray(desktopFileName) : QByteArray();
    });
}

} // namespace DesktopRegistration
