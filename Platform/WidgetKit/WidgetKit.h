#pragma once

#include "Content.h"
#include "IntentValue.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// What a widget plug-in and the widget host say to each other. The plug-in
// is a shared library with one C entry point (below) that hands the host a
// WidgetExtension; the host asks it for its widgets, their entries and the
// options of their configuration, and draws the entries' content.
namespace WidgetKit {

using Content::WidgetFamily;

// The size of each family on the desktop, in points.
[[nodiscard]] QSizeF displaySize(WidgetFamily family);
// "small", "medium", "large", … and back; nullopt for any other text.
[[nodiscard]] QString familyName(WidgetFamily family);
[[nodiscard]] std::optional<WidgetFamily> familyNamed(const QString& name);

// A chosen entity: what the host stores is the identifier.
struct EntityValue {
    QString identifier;
    QString title;
    friend bool operator==(const EntityValue&, const EntityValue&) = default;
};

// A shortcut or action picked in a widget's configuration: on this desktop
// an installed application ("org.gnome.Calculator") or one of its desktop
// actions ("org.gnome.Calculator:new-window").
struct SystemShortcut {
    QString identifier;
    QString title; // its display representation's title
    friend bool operator==(const SystemShortcut&, const SystemShortcut&) = default;
};

// The system's run-shortcut intent: the host runs the shortcut itself.
inline constexpr const char* runSystemShortcutIntentType = "RunSystemShortcutIntent";
[[nodiscard]] IntentValue runSystemShortcutIntent(const SystemShortcut& shortcut);
[[nodiscard]] std::optional<SystemShortcut> runSystemShortcut(const IntentValue& intent);

// A link of the widget (the system's Link): the host opens the URL in the
// widget's app.
inline constexpr const char* openURLIntentType = "OpenURLIntent";
[[nodiscard]] IntentValue openURLIntent(const QString& url);
[[nodiscard]] std::optional<QString> openURL(const IntentValue& intent);

using ParameterValue = std::variant<std::monostate, EntityValue, SystemShortcut>;

// A widget's stored configuration: parameter name → chosen value. A
// parameter without a value is absent.
using Configuration = QMap<QString, ParameterValue>;

struct ParameterDescription {
    enum class Type { entity, systemShortcut };
    QString name;  // "folder", "slot1"
    QString title; // "文件夹", "位置 1"
    Type type = Type::entity;
    bool inSummary = false; // shown in the widget's editing sheet
};

// A widget configuration intent: its title and parameters.
struct ConfigurationIntentDescription {
    QString type;
    QString title;
    QList<ParameterDescription> parameters;
};

// One widget the bundle declares.
struct WidgetDescription {
    QString kind;
    QString displayName;
    QString description;
    QList<WidgetFamily> supportedFamilies;
    bool contentMarginsDisabled = false;
    bool containerBackgroundRemovable = false;
    ConfigurationIntentDescription configuration;
};

struct TimelineContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    QSizeF displaySize;
    bool isPreview = false;
};

// One entry: when it was made, and the content the host draws for it (the
// widget's content builder, already applied; it reads the family from the
// environment).
struct TimelineEntry {
    QDateTime date;
    Content::Node content;
};

struct Timeline {
    enum class ReloadPolicy { never, atEnd };
    QList<TimelineEntry> entries;
    ReloadPolicy policy = ReloadPolicy::never;
};

// The result of performing an intent in this process: nothing, or the
// description of the error thrown, which the host shows to the person.
using IntentOutcome = std::optional<QString>;

// The plug-in's side. The host calls placeholder() and the description
// functions on its main thread, and snapshot(), timeline() and the entity
// queries on worker threads, several at once; completions may run on any
// thread.
class WidgetExtension {
public:
    virtual ~WidgetExtension() = default;

    // The bundle's body: the widgets it declares now.
    [[nodiscard]] virtual QList<WidgetDescription> widgets() = 0;

    [[nodiscard]] virtual TimelineEntry placeholder(const QString& kind, const TimelineContext& context) = 0;
    virtual void snapshot(const QString& kind, const Configuration& configuration, const TimelineContext& context,
                          std::function<void(TimelineEntry)> completion) = 0;
    virtual void timeline(const QString& kind, const Configuration& configuration, const TimelineContext& context,
                          std::function<void(Timeline)> completion) = 0;

    // The entity query of an entity parameter: what may be chosen
    // (suggested entities), and the entities for stored identifiers.
    [[nodiscard]] virtual QList<EntityValue> suggestedEntities(const QString& kind, const QString& parameter) = 0;
    [[nodiscard]] virtual QList<EntityValue> entities(const QString& kind, const QString& parameter,
                                                      const QStringList& identifiers) = 0;

    // Performs an intent of the plug-in's own in its process.
    [[nodiscard]] virtual IntentOutcome perform(const IntentValue& intent) = 0;
};

} // namespace WidgetKit

// The plug-in's one entry point, resolved by name: called once, with the
// path of the plug-in's own bundle directory; the extension lives until the
// process ends. Null when the plug-in cannot start.
extern "C" {
using QuilloWidgetExtensionEntry = WidgetKit::WidgetExtension* (*)(const char* bundlePath);
}
inline constexpr const char* widgetExtensionEntryName = "QuilloWidgetExtensionMain";
