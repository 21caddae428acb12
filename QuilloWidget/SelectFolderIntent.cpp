/*
 * Describes the folder parameter to the widget host and converts its values both ways: read()
 * takes a stored value in, entityValue() sends a folder out.
 */
#include "SelectFolderIntent.h"

#include "CanonicalUuid.h"

WidgetKit::ConfigurationIntentDescription SelectFolderIntent::description()
{
    return {QLatin1String(typeName), QString::fromUtf8(title), {FolderParameter::description()}};
}

SelectFolderIntent SelectFolderIntent::from(const WidgetKit::Configuration& configuration)
{
    return {FolderParameter::read(configuration)};
}

namespace FolderParameter {

WidgetKit::ParameterDescription description()
{
    return {QLatin1String(name), QStringLiteral("文件夹"), WidgetKit::ParameterDescription::Type::entity, true};
}

std::optional<FolderEntity> read(const WidgetKit::Configuration& configuration)
{
    const WidgetKit::ParameterValue value = configuration.value(QLatin1String(name));
    // get_if gives null for a value of another type, which then counts as no choice.
    const auto* entity = std::get_if<WidgetKit::EntityValue>(&value);
    if (!entity)
        return std::nullopt;
    const std::optional<QUuid> id = CanonicalUuid::parse(entity->identifier);
    if (!id)
        return std::nullopt;
    // The title is the one kept in the configuration and may be out of date; the id is what
    // identifies the folder.
    return FolderEntity{*id, entity->title};
}

WidgetKit::EntityValue entityValue(const FolderEntity& entity)
{
    // Writes the id in the text form that read() parses.
    return {CanonicalUuid::toString(entity.id), entity.displayTitle()};
}

} // namespace FolderParameter
