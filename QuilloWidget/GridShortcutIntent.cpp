/*
 * Describes the folder and shortcut parameters to the widget host and reads their values back.
 * description() and from() both build the names with slotParameterName(), which keeps the two
 * sides matched.
 */
#include "GridShortcutIntent.h"

#include "SelectFolderIntent.h"

QList<std::optional<WidgetKit::SystemShortcut>> GridShortcutIntent::orderedShortcuts() const
{
    // Unset bindings stay in the list as empty entries, so an index still matches its slot.
    return {shortcuts.begin(), shortcuts.end()};
}

WidgetKit::ConfigurationIntentDescription GridShortcutIntent::description()
{
    WidgetKit::ConfigurationIntentDescription intent{
        QLatin1String(typeName), QString::fromUtf8(title), {FolderParameter::description()}};
    // Positions count from 1 because the parameter names do.
    for (int position = 1; position <= shortcutCount; ++position)
        intent.parameters.append({slotParameterName(position), QStringLiteral("位置 %1").arg(position),
                                  WidgetKit::ParameterDescription::Type::systemShortcut, false});
    return intent;
}

GridShortcutIntent GridShortcutIntent::from(const WidgetKit::Configuration& configuration)
{
    GridShortcutIntent intent;
    intent.folder = FolderParameter::read(configuration);
    for (int position = 1; position <= shortcutCount; ++position) {
        const WidgetKit::ParameterValue value = configuration.value(slotParameterName(position));
        // A missing value or one of another type leaves that binding empty. A shortcut under
        // "slot3" goes to index 2.
        if (const auto* shortcut = std::get_if<WidgetKit::SystemShortcut>(&value))
            intent.shortcuts[position - 1] = *shortcut;
    }
    return intent;
}

QString GridShortcutIntent::slotParameterName(int position)
{
    return QStringLiteral("slot%1").arg(position);
}
