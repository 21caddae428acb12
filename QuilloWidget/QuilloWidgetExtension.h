#pragma once

#include "SharedStore.h"
#include "WidgetKit.h"

// What the widget host talks to: the bundle's widget, its providers and
// content builder, and the folder entity query, all over one store of the
// folders file.
class QuilloWidgetExtension final : public WidgetKit::WidgetExtension {
public:
    QList<WidgetKit::WidgetDescription> widgets() override;
    WidgetKit::TimelineEntry placeholder(const QString& kind, const WidgetKit::TimelineContext& context) override;
    void snapshot(const QString& kind, const WidgetKit::Configuration& configuration,
                  const WidgetKit::TimelineContext& context,
                  std::function<void(WidgetKit::TimelineEntry)> completion) override;
    void timeline(const QString& kind, const WidgetKit::Configuration& configuration,
                  const WidgetKit::TimelineContext& context,
                  std::function<void(WidgetKit::Timeline)> completion) override;
    QList<WidgetKit::EntityValue> suggestedEntities(const QString& kind, const QString& parameter) override;
    QList<WidgetKit::EntityValue> entities(const QString& kind, const QString& parameter,
                                           const QStringList& identifiers) override;
    WidgetKit::IntentOutcome perform(const IntentValue& intent) override;

private:
    SharedStore m_store;
};
