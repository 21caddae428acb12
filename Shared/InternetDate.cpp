/*
 * Converts between the date-time text of the folders file and QDateTime, working on fixed
 * character positions. Parsing checks the punctuation, then the digits, then the calendar, and
 * last applies the zone offset to get a UTC instant. Writing converts to UTC first and pads each
 * field with zeros.
 */
#include "InternetDate.h"

#include <algorithm>

namespace {

// Reads exactly `width` ASCII digits at `at`.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t width)
{
    // Checked before any character is read, so a short text gives nothing instead of an access
    // past its end.
    if (at + width > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Fills the buffer from the right, so 7 with width 2 becomes "07". The width must not exceed the
// buffer's 4 characters, and digits beyond the width are dropped.
void appendDigits(QByteArray& out, int value, int width)
{
    char buffer[4];
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, width);
}

} // namespace

std::optional<QDateTime> InternetDate::parse(std::string_view text)
{
    // 0123456789012345678
    // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    // The digits may still name no real moment: month 13, February 30 or second 60 is refused
    // here.
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    const std::string_view zone = text.substr(19);
    if (zone != "Z") {
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
            return std::nullopt;
        const auto offsetHours = digits(zone, 1, 2), offsetMinutes = digits(zone, 4, 2);
        if (!offsetHours || !offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        // The written time is UTC plus the offset, so the offset is subtracted below:
        // 08:30:00+08:00 has 28800 seconds and becomes 00:30:00Z.
        offsetSeconds = (*offsetHours * 60 + *offsetMinutes) * 60 * (zone[0] == '-' ? -1 : 1);
    }
    // An offset can carry an instant just past the years the writer can
    // write; it is moved to the nearest one so that what reads also saves.
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    return std::clamp(instant, first, last);
}

bool InternetDate::append(QByteArray& out, const QDateTime& date)
{
    if (!date.isValid())
        return false;
    // The year is checked after conversion, since a local time near New Year can fall in another
    // year in UTC. Both checks come before the first append, so a failure leaves the output
    // untouched.
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    if (day.year() < 1 || day.year() > 9999)
        return false;
    appendDigits(out, day.year(), 4);
    out.append('-');
    appendDigits(out, day.month(), 2);
    out.append('-');
    appendDigits(out, day.day(), 2);
    out.append('T');
    appendDigits(out, time.hour(), 2);
    out.append(':');
    appendDigits(out, time.minute(), 2);
    out.append(':');
    appendDigits(out, time.second(), 2);
    out.append('Z');
    return true;
}
