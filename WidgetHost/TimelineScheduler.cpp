/*
 * Fetches widget timelines on a small thread pool and hands the answers back through the relay to
 * deliver(). Each request gets a fresh generation number, and m_pending keeps the newest one for a
 * widget. An answer with another number, or for a cancelled widget, is dropped.
 */
#include "TimelineScheduler.h"

namespace {
// Providers mostly read the one folders file; more requests at once than
// this gain nothing and cost a thread each.
constexpr int concurrentRequests = 4;
} // namespace

TimelineScheduler::TimelineScheduler(WidgetKit::WidgetExtension& extension, QObject* parent)
    : QObject(parent), m_extension(extension), m_relay(MainThreadRelay::create(this))
{
    m_pool.setMaxThreadCount(concurrentRequests);
}

TimelineScheduler::~TimelineScheduler()
{
    // Closed before the wait, since tasks still running hold this object and post through the
    // relay.
    m_relay->close();
    m_pool.waitForDone();
}

WidgetKit::TimelineContext TimelineScheduler::context(WidgetKit::WidgetFamily family, bool isPreview)
{
    return {family, WidgetKit::displaySize(family), isPreview};
}

void TimelineScheduler::request(const PlacedWidget& widget)
{
    const quint64 generation = ++m_lastGeneration;
    // Replaces an earlier request: after generations 5 and 6 for one widget, answer 5 no longer
    // matches.
    m_pending.insert(widget.id, generation);
    WidgetKit::WidgetExtension* extension = &m_extension;
    m_pool.start([this, extension, relay = m_relay, widget, generation] {
        extension->timeline(widget.kind, widget.configuration, context(widget.family, false),
                            [this, relay, id = widget.id, generation](WidgetKit::Timeline timeline) {
                                relay->post([this, id, generation, timeline = std::move(timeline)] {
                                    deliver(id, generation, timeline);
                                });
                            });
    });
}

void TimelineScheduler::cancel(const QString& id)
{
    m_pending.remove(id);
}

void TimelineScheduler::deliver(const QString& id, quint64 generation, const WidgetKit::Timeline& timeline)
{
    const auto it = m_pending.constFind(id);
    if (it == m_pending.constEnd() || *it != generation)
        return;
    // Erased before the signal, so a slot that asks again for the same widget keeps its new entry.
    m_pending.erase(it);
    Q_EMIT timelineReady(id, timeline);
}
