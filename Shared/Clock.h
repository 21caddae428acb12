#pragma once

#include <QDateTime>

#include <functional>

// The current time, replaceable so that tests can pin it.
namespace Clock {

[[nodiscard]] QDateTime now();

// Makes now() answer from `source` while it lives.
class Override {
public:
    explicit Override(std::function<QDateTime()> source);
    explicit Override(const QDateTime& fixed) : Override([fixed] { return fixed; }) {}
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    std::function<QDateTime()> m_previous;
};

} // namespace Clock
