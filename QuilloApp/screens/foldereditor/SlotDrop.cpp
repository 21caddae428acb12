#include "SlotDrop.h"

#include "DesktopEntryFiles.h"
#include "FolderEditorTexts.h"
#include "InstalledApplicationEntries.h"
#include "InstalledApplicationIdentifier.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <optional>

namespace SlotDrop {

namespace {

const QString desktopSuffix = QStringLiteral(".desktop");

// The [Desktop Entry] group's keys, as written (no locale variants); enough
// to tell a link from anything else.
QHash<QString, QString> entryKeys(const QByteArray& bytes)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// A link that a slot can open: a URL with a scheme, never a file of this machine.
std::optional<Link> link(const QUrl& url, const QString& name)
{
    if (!url.isValid() || url.scheme().isEmpty() || url.isLocalFile())
        return std::nullopt;
    return Link{url.toString(QUrl::FullyEncoded), name.isEmpty() ? url.host() : name};
}

Outcome fromEntry(const QByteArray& bytes)
{
    const QHash<QString, QString> keys = entryKeys(bytes);
    if (keys.value(QStringLiteral("Type")) == QStringLiteral("Link")) {
        if (auto found =
                link(QUrl(keys.value(QStringLiteral("URL")), QUrl::StrictMode), keys.value(QStringLiteral("Name"))))
            return *found;
    }
    return Refusal{foreignEntryMessage()};
}

std::optional<Application> installedApplication(const QString& desktopID, const QList<InstalledApplication>& installed)
{
    const auto identifier = InstalledApplicationIdentifier::forDesktopID(desktopID);
    if (!identifier)
        return std::nullopt;
    for (const ApplicationCatalogEntry& entry : InstalledApplicationEntries::entries(installed))
        if (entry.bundleIdentifier == *identifier)
            return Application{*identifier, entry.name, entry.installedIcon.value_or(QString())};
    return std::nullopt;
}

// Its ID in the applications directory it lies in, else its file name's.
QString desktopID(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    QString relative = QFileInfo(clean).fileName();
    for (const QString& directory : DesktopEntryFiles::directories()) {
        const QString inside = QDir::cleanPath(directory) + QLatin1Char('/');
        if (clean.startsWith(inside)) {
            relative = clean.mid(inside.size());
            break;
        }
    }
    relative.chop(desktopSuffix.size());
    return relative.replace(QLatin1Char('/'), QLatin1Char('-'));
}

Outcome fromDesktopFile(const QString& path, const QList<InstalledApplication>& installed)
{
    if (auto application = installedApplication(desktopID(path), installed))
        return *application;
    const std::optional<QByteArray> bytes = DesktopEntryFiles::read(path);
    return bytes ? fromEntry(*bytes) : Outcome(Refusal{foreignEntryMessage()});
}

Outcome fromURL(const QUrl& url, const QList<InstalledApplication>& installed)
{
    if (!url.isLocalFile()) {
        if (auto found = link(url, QString()))
            return *found;
        return Refusal{unsupportedMessage()};
    }
    const QString path = url.toLocalFile();
    if (path.endsWith(desktopSuffix))
        return fromDesktopFile(path, installed);
    if (QFileInfo(path).isFile() && QImageReader(path).canRead())
        return Picture{path};
    return Refusal{unsupportedMessage()};
}

// A menu may hand over an application's desktop-file ID instead of its entry.
Outcome fromDesktopData(const QByteArray& bytes, const QList<InstalledApplication>& installed)
{
    QString named = QString::fromUtf8(bytes).trimmed();
    if (named.endsWith(desktopSuffix))
        named.chop(desktopSuffix.size());
    if (!named.contains(QLatin1Char('\n'))) {
        if (auto application = installedApplication(named, installed))
            return *application;
    }
    return fromEntry(bytes);
}

} // namespace

QString unsupportedMessage()
{
    return FolderEditorTexts{}.unsupportedDrop;
}

QString foreignEntryMessage()
{
    return FolderEditorTexts{}.foreignEntryDrop;
}

Outcome read(const Dropped& dropped, const QList<InstalledApplication>& installed)
{
    if (!dropped.desktopEntry.isEmpty())
        return fromDesktopData(dropped.desktopEntry, installed);
    if (!dropped.urls.isEmpty())
        return fromURL(dropped.urls.first(), installed);
    const QString text = dropped.text.trimmed();
    if (!text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("\\s")))) {
        if (auto found = link(QUrl(text, QUrl::StrictMode), QString()))
            return *found;
    }
    return Refusal{unsupportedMessage()};
}

} // namespace SlotDrop
