#include "AppGroup.h"

#include "Containers.h"

QString AppGroup::identifier(const Bundle& bundle)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(QStringLiteral("QuilloAppGroupIdentifier"));
    if (value.typeId() == QMetaType::QString && value.toString().startsWith(QLatin1String("group.")))
        return value.toString();
    return QString::fromLatin1(defaultIdentifier);
}

QString AppGroup::resolvedIdentifier(const Bundle& bundle, const QString& identifier)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(QStringLiteral("ALTAppGroups"));
    if (value.typeId() != QMetaType::QVariantList)
        return identifier;
    const QVariantList groups = value.toList();
    // One entry that is not a string discards the whole list, even when the first entry would do.
    for (const QVariant& group : groups)
        if (group.typeId() != QMetaType::QString)
            return identifier;
    if (groups.isEmpty() || groups.first().toString().isEmpty())
        return identifier;
    return groups.first().toString();
}

QString AppGroup::identifier()
{
    static const QString value = identifier(Bundle::main());
    return value;
}

QString AppGroup::resolvedIdentifier()
{
    return resolvedIdentifier(Bundle::main(), identifier());
}

std::optional<QString> AppGroup::storageDirectoryURL()
{
    const Bundle bundle = Bundle::main();
    if (auto shared = Containers::sharedContainer(bundle, resolvedIdentifier(bundle, identifier())))
        return shared;
    const QStringList support = Containers::applicationSupportDirectories(bundle);
    if (support.isEmpty())
        return std::nullopt;
    return support.first() + QLatin1Char('/') + QLatin1String(fallbackDirectoryName);
}

bool AppGroup::isSharedContainerAvailable()
{
    // The override plays no part here, so this can be false while storageDirectoryURL() still
    // gives a directory.
    return Containers::sharedContainer(Bundle::main(), resolvedIdentifier()).has_value();
}
