/*
 * Supplies the system's current time, already in UTC.
 */
#include "Clock.h"

QDateTime Clock::now()
{
    return QDateTime::currentDateTimeUtc();
}
