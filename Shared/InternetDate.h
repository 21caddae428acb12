#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <string_view>

// The internet date-time form of the folders file: "2025-03-01T08:30:00Z".
namespace InternetDate {

// Reads YYYY-MM-DDTHH:MM:SS followed by "Z" or a "+HH:MM"/"-HH:MM" offset.
// Fractional seconds, lower-case separators and out-of-range fields fail.
// An instant outside UTC years 1 to 9999 (an offset at either end) reads
// as the nearest instant inside them, the range append() writes.
[[nodiscard]] std::optional<QDateTime> parse(std::string_view text);

// Writes the instant in UTC with whole seconds (fractions are dropped) and "Z".
// Fails, writing nothing, for an invalid date or one outside years 1 to 9999.
[[nodiscard]] bool append(QByteArray& out, const QDateTime& date);

} // namespace InternetDate
