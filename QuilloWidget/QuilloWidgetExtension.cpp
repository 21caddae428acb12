/*
 * Routes the widget host's requests to the provider for the requested kind. declared() first
 * matches the kind against what the bundle offers now; the provider then builds entries from the
 * shared store, and the entry() overloads turn them into drawable content. Snapshot and timeline
 * requests also turn the raw configuration into that kind's intent. A kind that is not declared
 * gets a clear entry or an empty list, and perform() refuses every intent.
 */
#include "QuilloWidgetExtension.h"

#include "CanonicalUuid.h"
#include "Clock.h"
#include "FolderEntity.h"
#include "GridShortcutIntent.h"
#include "QuilloWidgetBundle.h"
#include "SelectFolderIntent.h"
#include "SlotOpenError.h"

#include <algorithm>

namespace {

// Which provider serves a kind, with none for a kind that the bundle does not offer.
enum class Declared { none, folder, shortcut };

// A kind is served only while the bundle declares it.
Declared declared(const QString& kind)
{
    // Asked again on each request, so the answer follows the bundle's version check. On version 26
    // "QuilloWidget27" gives none, even though this code can draw it.
    const QList<WidgetKit::WidgetDescription> widgets = QuilloWidgetBundle::body();
    const bool isDeclared =
        std::any_of(widgets.begin(), widgets.end(),
                    [&](const WidgetKit::WidgetDescription& widget) { return widget.kind == kind; });
    if (!isDeclared)
        return Declared::none;
    // Only the bundle's two kinds get this far, so a kind that is not QuilloWidget's must be
    // QuilloWidget27's.
    return kind == QLatin1String(QuilloWidget::kind) ? Declared::folder : Declared::shortcut;
}

// The two overloads let timelineOf() handle either provider's entries: the entry's type selects
// the widget that draws it.
WidgetKit::TimelineEntry entry(const FolderEntry& folderEntry)
{
    return {folderEntry.date, QuilloWidget::content(folderEntry)};
}

WidgetKit::TimelineEntry entry(const ShortcutEntry& shortcutEntry)
{
    return {shortcutEntry.date, QuilloWidget27::content(shortcutEntry)};
}

WidgetKit::TimelineEntry nothing()
{
    // Clear content, so an undeclared kind still gets a valid answer with nothing drawn.
    return {Clock::now(), Content::Clear{}};
}

// Works for any provider timeline that has a policy and a list of entries; the order of the
// entries is kept.
template <typename ProviderTimeline> WidgetKit::Timeline timelineOf(const ProviderTimeline& timeline)
{
    WidgetKit::Timeline result;
    result.policy = timeline.policy;
    for (const auto& providerEntry : timeline.entries)
        result.entries.append(entry(providerEntry));
    return result;
}

QList<WidgetKit::EntityValue> entityValues(const QList<FolderEntity>& folders)
{
    QList<WidgetKit::EntityValue> values;
    for (const FolderEntity& folder : folders)
        values.append(FolderParameter::entityValue(folder));
    return values;
}

} // namespace

QList<WidgetKit::WidgetDescription> QuilloWidgetExtension::widgets()
{
    return QuilloWidgetBundle::body();
}

WidgetKit::TimelineEntry QuilloWidgetExtension::placeholder(const QString& kind,
                                                            const WidgetKit::TimelineContext& context)
{
    switch (declared(kind)) {
    case Declared::folder:
        // The provider is a temporary that borrows m_store, and it is done before the statement
        // ends.
        return entry(FolderProvider{m_store}.placeholder(context));
    case Declared::shortcut:
        return entry(ShortcutProvider{m_store}.placeholder(context));
    case Declared::none:
        break;
    }
    return nothing();
}

void QuilloWidgetExtension::snapshot(const QString& kind, const WidgetKit::Configuration& configuration,
                                     const WidgetKit::TimelineContext& context,
                                     std::function<void(WidgetKit::TimelineEntry)> completion)
{
    // Each path calls the completion exactly once, before this function returns. The cases return
    // at once, so only an undeclared kind reaches the last line.
    switch (declared(kind)) {
    case Declared::folder:
        return completion(entry(FolderProvider{m_store}.snapshot(SelectFolderIntent::from(configuration), context)));
    case Declared::shortcut:
        return completion(entry(ShortcutProvider{m_store}.snapshot(GridShortcutIntent::from(configuration), context)));
    case Declared::none:
        break;
    }
    completion(nothing());
}

void QuilloWidgetExtension::timeline(const QString& kind, const WidgetKit::Configuration& configuration,
                                     const WidgetKit::TimelineContext& context,
                                     std::function<void(WidgetKit::Timeline)> completion)
{
    switch (declared(kind)) {
    case Declared::folder:
        return completion(
            timelineOf(FolderProvider{m_store}.timeline(SelectFolderIntent::from(configuration), context)));
    case Declared::shortcut:
        return completion(
            timelineOf(ShortcutProvider{m_store}.timeline(GridShortcutIntent::from(configuration), context)));
    case Declared::none:
        break;
    }
    // The host still gets one entry, and the never policy asks for no further refresh.
    completion({{nothing()}, WidgetKit::Timeline::ReloadPolicy::never});
}

QList<WidgetKit::EntityValue> QuilloWidgetExtension::suggestedEntities(const QString& kind, const QString& parameter)
{
    // Only the folder parameter has entities to choose from; the shortcut slots get an empty list
    // here.
    if (declared(kind) == Declared::none || parameter != QLatin1String(FolderParameter::name))
        return {};
    return entityValues(FolderQuery::suggestedEntities(m_store));
}

QList<WidgetKit::EntityValue> QuilloWidgetExtension::entities(const QString& kind, const QString& parameter,
                                                              const QStringList& identifiers)
{
    if (declared(kind) == Declared::none || parameter != QLatin1String(FolderParameter::name))
        return {};
    QList<QUuid> ids;
    // Malformed identifiers are dropped one by one, so one bad value does not spoil the rest. The
    // answer can therefore be shorter than the request, and its positions need not match.
    for (const QString& identifier : identifiers)
        if (const std::optional<QUuid> id = CanonicalUuid::parse(identifier))
            ids.append(*id);
    return entityValues(FolderQuery::entities(m_store, ids));
}

// Launching is the app's work: the plug-in's copy of every intent refuses.
WidgetKit::IntentOutcome QuilloWidgetExtension::perform(const IntentValue&)
{
    // The intent is not examined: whatever it is, the outcome is the text of the requiresApp
    // error.
    return description(SlotOpenError::requiresApp);
}
