/*
 * Runs timeline requests on a small thread pool and keeps, per widget id, the generation of the
 * latest request. That mutex-guarded table decides twice whether a request still counts: when a
 * worker picks it up, and when its result comes back through the relay. Cancelling or requesting
 * again only edits the table; work already running is not interrupted.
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
    m_relay->close();
    // Wait here, not in the pool's own destructor: m_pending and its lock are declared after the
    // pool, so they are destroyed before it while workers could still be reading them.
    m_pool.waitForDone();
}

WidgetKit::TimelineContext TimelineScheduler::context(WidgetKit::WidgetFamily family, bool isPreview)
{
    return {family, WidgetKit::displaySize(family), isPreview};
}

void TimelineScheduler::request(const PlacedWidget& widget)
{
    // The counter is changed outside the lock, so calls to request() must not overlap.
    const quint64 generation = ++m_lastGeneration;
    {
        const QMutexLocker locker(&m_pendingLock);
        m_pending.insert(widget.id, generation);
    }
    WidgetKit::WidgetExtension* extension = &m_extension;
    m_pool.start([this, extension, relay = m_relay, widget, generation] {
        // In a burst of reloads most requests are replaced before a worker
        // is free: decoding for them would only cost time and memory.
        if (!isNewest(widget.id, generation))
            return;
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
    const QMutexLocker locker(&m_pendingLock);
    m_pending.remove(id);
}

bool TimelineScheduler::isPending(const QString& id) const
{
    const QMutexLocker locker(&m_pendingLock);
    return m_pending.contains(id);
}

bool TimelineScheduler::hasPending() const
{
    const QMutexLocker locker(&m_pendingLock);
    return !m_pending.isEmpty();
}

bool TimelineScheduler::isNewest(const QString& id, quint64 generation) const
{
    const QMutexLocker locker(&m_pendingLock);
    // A missing id yields 0 and generations start at 1, so a cancelled request matches nothing.
    return m_pending.value(id) == generation;
}

void TimelineScheduler::deliver(const QString& id, quint64 generation, const WidgetKit::Timeline& timeline)
{
    {
        const QMutexLocker locker(&m_pendingLock);
        const auto it = m_pending.constFind(id);
        // If requests 4 and 5 were made for one widget, a late 4 finds 5 here and is dropped,
        // leaving 5 pending.
        if (it == m_pending.constEnd() || *it != generation)
            return;
        m_pending.erase(it);
    }
    // Emitted after unlocking, because the mutex is not recursive: a directly connected slot may
    // call request() or isPending().
    Q_EMIT timelineReady(id, timeline);
}
