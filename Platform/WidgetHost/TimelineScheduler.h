#pragma once

#include "MainThreadRelay.h"
#include "PlacedWidget.h"
#include "WidgetKit.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <memory>

// Asks the providers for timelines on worker threads, several at once, and
// hands each result back on the main thread. Only the newest request of a
// widget counts: an older one still waiting for a worker never reaches the
// plug-in, and one that completes later is dropped.
class TimelineScheduler : public QObject {
    Q_OBJECT
public:
    explicit TimelineScheduler(WidgetKit::WidgetExtension& extension, QObject* parent = nullptr);
    ~TimelineScheduler() override;

    void request(const PlacedWidget& widget);
    // Forgets the widget's request: its result will be dropped.
    void cancel(const QString& id);

    [[nodiscard]] bool isPending(const QString& id) const;
    [[nodiscard]] bool hasPending() const;

    [[nodiscard]] static WidgetKit::TimelineContext context(WidgetKit::WidgetFamily family, bool isPreview);

Q_SIGNALS:
    void timelineReady(const QString& id, const WidgetKit::Timeline& timeline);

private:
    void deliver(const QString& id, quint64 generation, const WidgetKit::Timeline& timeline);
    [[nodiscard]] bool isNewest(const QString& id, quint64 generation) const;

    WidgetKit::WidgetExtension& m_extension;
    QThreadPool m_pool;
    std::shared_ptr<MainThreadRelay> m_relay;
    quint64 m_lastGeneration = 0;
    // Workers read it before they start a request.
    mutable QMutex m_pendingLock;
    QHash<QString, quint64> m_pending; // widget id → generation of its newest request
};
