#pragma once

#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>

// The one way work done on another thread comes back to a receiver's thread
// (the main thread, for every receiver so far). The worker may finish after
// the receiver is gone; once the receiver closes the relay, late calls are
// dropped instead of reaching freed memory.
class MainThreadRelay {
public:
    [[nodiscard]] static std::shared_ptr<MainThreadRelay> create(QObject* receiver);
    // A relay that closes itself as the receiver is destroyed, for receivers
    // that do not close it themselves.
    [[nodiscard]] static std::shared_ptr<MainThreadRelay> forLifetimeOf(QObject* receiver);
    explicit MainThreadRelay(QObject* receiver) : m_receiver(receiver) {}

    // For an object that serves calls from any thread: on `receiver`'s thread
    // this returns false and the caller goes on; elsewhere it queues `call`
    // there and returns true. A call made for a `context` is dropped when the
    // context is gone by then; `call` gets the context (null when none).
    [[nodiscard]] static bool postFromOtherThread(QObject* receiver, QObject* context,
                                                  std::function<void(QObject* context)> call);

    // Queues `call` to run on the receiver's thread, unless closed.
    void post(std::function<void()> call);
    // Called by the receiver before it goes away.
    void close();

private:
    QMutex m_mutex;
    QObject* m_receiver;
};
