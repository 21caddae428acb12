/*
 * Keeps the cancel flag and its notifier in one shared state, so copies of a token act on both.
 */
#include "CancellationToken.h"

#include <atomic>

struct CancellationToken::State {
    CancellationNotifier notifier;
    std::atomic<bool> cancelled{false};
};

CancellationToken::CancellationToken() : m_state(std::make_shared<State>()) {}

void CancellationToken::cancel() const
{
    // Only the call that flips false to true emits, even when threads race.
    if (!m_state->cancelled.exchange(true))
        Q_EMIT m_state->notifier.cancelled();
}

bool CancellationToken::isCancelled() const
{
    return m_state->cancelled.load();
}

const CancellationNotifier* CancellationToken::notifier() const
{
    return &m_state->notifier;
}
