/*
 * Loads the application list shipped in the bundle, a JSON array, and hands out one shared copy; a
 * missing, unreadable or malformed file gives an empty list, not an error.
 */
#include "ApplicationCatalog.h"

#include "LaunchURLBuilder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

const QList<ApplicationCatalogEntry>& ApplicationCatalog::bundled()
{
    // Loaded on the first call, and C++ makes other threads wait for it. An empty list after a
    // failed load is kept too, so nothing is retried.
    static const QList<ApplicationCatalogEntry> catalog = load(Bundle::main());
    return catalog;
}

const QStringList& ApplicationCatalog::categories()
{
    static const QStringList labels{QStringLiteral("社交通讯"), QStringLiteral("音乐视频"), QStringLiteral("购物生活"),
                                    QStringLiteral("交通出行"), QStringLiteral("办公工具")};
    return labels;
}

QList<ApplicationCatalogEntry> ApplicationCatalog::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    const QJsonArray array = document.array();
    QList<ApplicationCatalogEntry> entries;
    entries.reserve(array.size());
    for (const QJsonValue& element : array) {
        // One element that does not decode spoils the whole file.
        if (!element.isObject())
            return {};
        auto entry = ApplicationCatalogEntry::fromJson(element.toObject());
        if (!entry)
            return {};
        // Unlike a failed decode, an unacceptable identifier drops only its own entry: three
        // elements with one such identifier give two entries. The identifier is stored as decoded,
        // not in normalized form.
        if (LaunchURLBuilder::normalizedApplicationIdentifier(entry->bundleIdentifier))
            entries.append(std::move(*entry));
    }
    return entries;
}

QList<ApplicationCatalogEntry> ApplicationCatalog::load(const Bundle& bundle)
{
    const QString path =
        bundle.pathForResource(QStringLiteral("catalog"), QStringLiteral("json"), QStringLiteral("AppCatalog"));
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // readAll() cannot report a failure itself, so this check keeps partly read bytes from being
    // decoded.
    if (file.error() != QFileDevice::NoError)
        return {};
    return decode(bytes);
}
