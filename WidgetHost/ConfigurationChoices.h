#pragma once

#include "WidgetKit.h"

#include <QList>
#include <QString>

#include <functional>

// What a widget's configuration sheet offers: per parameter the values to
// choose from, "无" first, and which one is chosen now.
struct ConfigurationOption {
    QString title;
    WidgetKit::ParameterValue value;
    friend bool operator==(const ConfigurationOption&, const ConfigurationOption&) = default;
};

struct ParameterChoice {
    WidgetKit::ParameterDescription parameter;
    QList<ConfigurationOption> options;
    int selected = 0;
};

namespace ConfigurationChoices {

inline constexpr const char* noneTitle = "无";

// The suggested entities of an entity parameter.
using EntitySource = std::function<QList<WidgetKit::EntityValue>(const QString& parameter)>;

// The summary's parameters first, the others after, each in declared order.
// Entity parameters offer the suggested entities, system-shortcut
// parameters the shortcuts; a stored value that is no longer offered stays
// offered, so that saving keeps it. Runs the entity queries: call it off
// the main thread.
[[nodiscard]] QList<ParameterChoice> make(const WidgetKit::ConfigurationIntentDescription& intent,
                                          const WidgetKit::Configuration& current, const EntitySource& entities,
                                          const QList<WidgetKit::SystemShortcut>& shortcuts);

// `current` with the chosen values; "无" removes a parameter's value.
[[nodiscard]] WidgetKit::Configuration configuration(const WidgetKit::Configuration& current,
                                                     const QList<ParameterChoice>& choices);

} // namespace ConfigurationChoices
