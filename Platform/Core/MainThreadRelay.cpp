#include "MainThreadRelay.h"

#include <QMutexLocker>
#include <QPointer>
#include <QThread>

std::shared_ptr<MainThreadRelay> MainThreadRelay::create(QObject* receiver)
{
    return std::make_shared<MainThreadRelay>(receiver);
}

std::shared_ptr<MainThreadRelay> MainThreadRelay::forLifetimeOf(QObject* receiver)
{
    auto relay = create(receiver);
    // Direct: runs on the receiver's thread as its destructor starts, before
    // any later post could be queued to it.
    QObject::connect(receiver, &QObject::destroyed, [relay] { relay->close(); });
    return relay;
}

bool MainThreadRelay::postFromOtherThread(QObject* receiver, QObject* context,
                                          std::function<void(QObject* context)> call)
{
    if (receiver->thread() == QThread::currentThread())
        return false;
    QMetaObject::invokeMethod(
        receiver,
        [call = std::move(call), forContext = context != nullptr, guard = QPointer<QObject>(context)] {
            if (!forContext || guard)
                call(guard.data());
        },
        Qt::QueuedConnection);
    return true;
}

void MainThreadRelay::post(std::function<void()> call)
{
    const QMutexLocker locker(&m_mutex);
    // Holding the lock keeps the receiver alive while the event is queued;
    // a receiver destroyed later discards its queued events itself.
    if (m_receiver)
        QMetaObject::invokeMethod(m_receiver, std::move(call), Qt::QueuedConnection);
}

void MainThreadRelay::close()
{
    const QMutexLocker locker(&m_mutex);
    m_receiver = nullptr;
}
