/*
 * Builds the paths of a bundle's shared and private directories from the data home, the bundle's
 * identifier and its entitlements. The functions compute paths and create nothing, so a returned
 * directory may not exist yet. Bundle and group identifiers both pass isSinglePathComponent()
 * before they become part of a path.
 */
#include "Containers.h"

#include <QStandardPaths>

namespace {

// An identifier names exactly one directory; anything that could reach
// elsewhere gets no container at all.
bool isSinglePathComponent(const QString& name)
{
    // "group.notes" passes, while "../other" fails on its slash and ".." alone would name the
    // parent directory.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString quilloDataHome()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without this check an empty data home would give the absolute path /quillo.
    return dataHome.isEmpty() ? QString() : dataHome + QStringLiteral("/quillo");
}

std::optional<QString> privateContainer(const Bundle& bundle)
{
    const QString id = bundle.identifier();
    const QString home = quilloDataHome();
    if (!isSinglePathComponent(id) || home.isEmpty())
        return std::nullopt;
    return home + QStringLiteral("/containers/") + id;
}

} // namespace

std::optional<QString> Containers::sharedContainer(const Bundle& bundle, const QString& groupID)
{
    const QString home = quilloDataHome();
    if (!isSinglePathComponent(groupID) || home.isEmpty() || !bundle.applicationGroups().contains(groupID))
        return std::nullopt;
    return home + QStringLiteral("/group-containers/") + groupID;
}

QStringList Containers::applicationSupportDirectories(const Bundle& bundle)
{
    const auto container = privateContainer(bundle);
    if (!container)
        return {};
    return {*container + QStringLiteral("/Library/Application Support")};
}

std::optional<QString> Containers::documentsDirectory(const Bundle& bundle)
{
    const auto container = privateContainer(bundle);
    if (!container)
        return std::nullopt;
    return *container + QStringLiteral("/Documents");
}
