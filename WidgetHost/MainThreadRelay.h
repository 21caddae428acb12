#pragma once

#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>

// Carries a call from any thread to a receiver's thread. The plug-in may
// complete a request after the receiver is gone; once the receiver closes
// the relay, late calls are dropped instead of reaching freed memory.
class MainThreadRelay {
public:
    [[nodiscard]] static std::shared_ptr<MainThreadRelay> create(QObject* receiver);
    explicit MainThreadRelay(QObject* receiver) : m_receiver(receiver) {}

    // Queues `call` to run on the receiver's thread, unless closed.
    void post(std::function<void()> call);
    // Called by the receiver before it goes away.
    void close();

private:
    QMutex m_mutex;
    QObject* m_receiver;
};
