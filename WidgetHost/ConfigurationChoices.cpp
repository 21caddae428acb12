/*
 * Turns a widget's configuration into lists of options to pick from, and the picks back into a
 * configuration. make builds one choice per parameter with the stored value selected;
 * configuration then writes the selected options over the current values. "None" is always option
 * 0 and is held as monostate, which both directions treat as no value.
 */
#include "ConfigurationChoices.h"

#include <algorithm>

namespace ConfigurationChoices {

namespace {

using WidgetKit::EntityValue;
using WidgetKit::ParameterDescription;
using WidgetKit::ParameterValue;
using WidgetKit::SystemShortcut;

// A value of another kind gives an empty identifier.
QString identifierOf(const ParameterValue& value)
{
    if (const auto* entity = std::get_if<EntityValue>(&value))
        return entity->identifier;
    if (const auto* shortcut = std::get_if<SystemShortcut>(&value))
        return shortcut->identifier;
    return {};
}

QString titleOf(const ParameterValue& value)
{
    if (const auto* entity = std::get_if<EntityValue>(&value))
        return entity->title;
    if (const auto* shortcut = std::get_if<SystemShortcut>(&value))
        return shortcut->title;
    return {};
}

ParameterChoice choiceFor(const ParameterDescription& parameter, const ParameterValue& stored,
                          const EntitySource& entities, const QList<SystemShortcut>& shortcuts)
{
    // Starts with "none" as the only option and selected, which is already right when nothing is
    // stored.
    ParameterChoice choice{parameter, {{QString::fromUtf8(noneTitle), std::monostate{}}}, 0};
    if (parameter.type == ParameterDescription::Type::entity) {
        for (const EntityValue& entity : entities(parameter.name))
            choice.options.append({entity.title, entity});
    } else {
        for (const SystemShortcut& shortcut : shortcuts)
            choice.options.append({shortcut.title, shortcut});
    }
    if (std::holds_alternative<std::monostate>(stored))
        return choice;
    // Matched by identifier: a folder renamed since it was chosen is the same folder.
    const QString identifier = identifierOf(stored);
    // The search skips "none". The kinds must match as well, so an entity and a shortcut with the
    // same identifier are not confused.
    const auto found =
        std::find_if(choice.options.cbegin() + 1, choice.options.cend(), [&](const ConfigurationOption& option) {
            return option.value.index() == stored.index() && identifierOf(option.value) == identifier;
        });
    // Worked out before the append, which would invalidate the iterators. If nothing matched, this
    // is the old option count, the very place the stored value takes next: with "none" and two
    // others, selected is 3 and the value is added at index 3. A folder or shortcut that is no
    // longer offered thus stays selected.
    choice.selected = int(found - choice.options.cbegin());
    if (found == choice.options.cend())
        choice.options.append({titleOf(stored), stored});
    return choice;
}

} // namespace

QList<ParameterChoice> make(const WidgetKit::ConfigurationIntentDescription& intent,
                            const WidgetKit::Configuration& current, const EntitySource& entities,
                            const QList<SystemShortcut>& shortcuts)
{
    QList<ParameterDescription> ordered = intent.parameters;
    // Parameters in the summary come first; the stable partition keeps the declared order within
    // both groups.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const ParameterDescription& parameter) { return parameter.inSummary; });
    QList<ParameterChoice> result;
    for (const ParameterDescription& parameter : ordered)
        result.append(choiceFor(parameter, current.value(parameter.name), entities, shortcuts));
    return result;
}

WidgetKit::Configuration configuration(const WidgetKit::Configuration& current, const QList<ParameterChoice>& choices)
{
    // Starting from the current values keeps those of parameters that have no choice in the list.
    WidgetKit::Configuration result = current;
    for (const ParameterChoice& choice : choices) {
        const ParameterValue value = choice.options.value(choice.selected).value;
        // Picking "none" removes the entry instead of storing an empty value.
        if (std::holds_alternative<std::monostate>(value))
            result.remove(choice.parameter.name);
        else
            result.insert(choice.parameter.name, value);
    }
    return result;
}

} // namespace ConfigurationChoices
