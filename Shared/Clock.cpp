#include "Clock.h"

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> current;
    return current;
}
} // namespace

QDateTime Clock::now()
{
    return source() ? source()() : QDateTime::currentDateTimeUtc();
}

Clock::Override::Override(std::function<QDateTime()> replacement) : m_previous(std::move(source()))
{
    source() = std::move(replacement);
}

Clock::Override::~Override()
{
    source() = std::move(m_previous);
}
