#pragma once

#include <QObject>

#include <memory>

// Emits cancelled() once, when the token it belongs to is cancelled.
class CancellationNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void cancelled();
};

// A flag shared by whoever starts an operation and the operation itself.
// Copies share the flag. cancel() may be called from any thread.
class CancellationToken {
public:
    CancellationToken();

    void cancel() const;
    [[nodiscard]] bool isCancelled() const;
    [[nodiscard]] const CancellationNotifier* notifier() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
