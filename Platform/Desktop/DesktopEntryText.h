#pragma once

#include <QByteArray>
#include <QString>

// Values of the desktop entries the programs write, with the escapes the
// freedesktop.org desktop entry format asks for.
namespace DesktopEntryText {

// A string value: backslash, line breaks and tabs escaped.
[[nodiscard]] QByteArray stringValue(const QString& value);
// One argument of an Exec value: quoted only when it holds a reserved
// character (xdg-open's own reading of Exec, without a desktop environment,
// knows no quotes), then escaped as a string, a percent sign doubled.
[[nodiscard]] QByteArray execArgument(const QString& argument);

} // namespace DesktopEntryText
