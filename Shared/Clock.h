#pragma once

#include <QDateTime>

#include <functional>

// The current time, and the source of it that the types stamping dates are
// handed, so that tests can pin it.
namespace Clock {

// The real time, in UTC.
[[nodiscard]] QDateTime now();

// Where a type takes "now" from: now() in the programs, a fixed time in tests.
using Source = std::function<QDateTime()>;

[[nodiscard]] inline Source fixed(const QDateTime& at)
{
    return [at] { return at; };
}

} // namespace Clock
