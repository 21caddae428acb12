#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <string_view>

// UUIDs as the system writes them: 8-4-4-4-12 hexadecimal digits, upper case
// when written, either case when read, and nothing else (no braces).
namespace CanonicalUuid {

[[nodiscard]] std::optional<QUuid> parse(std::string_view text);
[[nodiscard]] std::optional<QUuid> parse(const QString& text);
void append(QByteArray& out, const QUuid& id);
// Writes the 36 characters (upper case) at `out`.
void write(char* out, const QUuid& id);
[[nodiscard]] QString toString(const QUuid& id);

} // namespace CanonicalUuid
