/*
 * Builds a desktop entry and edits the text of mimeapps.list so that both of the program's link
 * schemes lead to that entry. The text functions work on bytes in memory and touch no file;
 * registerProgram() hands them to writeIfDifferent(), which reads the old content, asks for the
 * new one and writes only when there is one. An empty optional from such an update means nothing
 * to change, whereas registerProgram() returns one for success and a text for failure.
 */
#include "DesktopRegistration.h"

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

} // namespace

QByteArray execValue(const QString& program)
{
    // The field code is added after the escaping, which would otherwise turn it into a literal
    // "%%u".
    return DesktopEntryText::execArgument(program) + " %u";
}

QByteArray desktopEntry(const QString& program, const QString& scheme)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           QStringLiteral("澄屿").toUtf8() +
           "\n"
           "Exec=" +
           execValue(program) +
           "\n"
           "NoDisplay=false\n"
           "MimeType=x-scheme-handler/" +
           scheme.toUtf8() + ";x-scheme-handler/" + shortcutScheme + ";\n";
}

std::optional<QByteArray> withDefaultHandler(const QByteArray& mimeApps, const QString& scheme)
{
    const QByteArray key = "x-scheme-handler/" + scheme.toUtf8();
    const QByteArray wanted = key + '=' + desktopFileName;

    // Empty content splits into one empty line, which is dropped below, so a new list starts
    // directly with the section header and no blank line before it.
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

    // The section runs up to the next header or the end of the list; the same key in another
    // section is neither counted nor changed.
    qsizetype end = section + 1;
    while (end < lines.size() && !isSectionHeader(lines[end]))
        ++end;
    QList<qsizetype> found;
    // Starts at the header, so that a section without entries gets its first one right below it.
    // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, this ends
    // as 1 and the new line goes in at 2, before the blank.
    qsizetype lastEntry = section;
    for (qsizetype i = section + 1; i < end; ++i) {
        if (keyOf(lines[i]) == key)
            found.append(i);
        if (!lines[i].trimmed().isEmpty())
            lastEntry = i;
    }
    // Only a single copy can be left alone: with several, the list is rewritten even if the first
    // is right.
    if (found.size() == 1) {
        const QByteArray value = lines[found.first()].mid(lines[found.first()].indexOf('=') + 1).trimmed();
        if (value.split(';').first().trimmed() == desktopFileName)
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

std::optional<QString> registerProgram(const QString& program, const QString& scheme)
{
    const QString entryPath = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/applications/") + QLatin1String(desktopFileName);
    const QByteArray entry = desktopEntry(program, scheme);
    // The entry is written before the list that refers to it; if that fails, the list is not
    // touched.
    if (auto failure = writeIfDifferent(entryPath, [&](const QByteArray& existing) {
            return existing == entry ? std::nullopt : std::optional<QByteArray>(entry);
        }))
        return failure;

    const QString mimeAppsPath =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
    return writeIfDifferent(mimeAppsPath, [&](const QByteArray& existing) {
        const auto configure = withDefaultHandler(existing, scheme);
        // The second edit builds on the first one's result, so "both" holds the two changes. When
        // the second scheme needs none, the first edit alone is returned, and that is empty if the
        // list was already complete.
        const auto both = withDefaultHandler(configure.value_or(existing), QLatin1String(shortcutScheme));
        return both ? both : configure;
    });
}

} // namespace DesktopRegistration
