/*
 * Turns text into desktop entry values through one shared escaping pass. stringValue() applies
 * that pass alone, while execArgument() first quotes for the command line and then escapes,
 * because a reader undoes the two layers in the opposite order.
 */
#include "DesktopEntryText.h"

#include <algorithm>

namespace DesktopEntryText {

namespace {

QByteArray escaped(const QByteArray& bytes, bool inExec)
{
    QByteArray result;
    for (const char c : bytes) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\r':
            result += "\\r";
            break;
        case '%':
            result += inExec ? "%%" : "%"; // a literal percent, not a field code
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace

QByteArray stringValue(const QString& value)
{
    return escaped(value.toUtf8(), false);
}

QByteArray execArgument(const QString& argument)
{
    const QByteArray bytes = argument.toUtf8();
    static const QByteArray reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool needsQuotes = std::any_of(bytes.begin(), bytes.end(), [](char c) { return reserved.contains(c); });
    QByteArray quoted = needsQuotes ? "\"" : "";
    for (const char c : bytes) {
        // These four are all in the reserved set, so a backslash is only ever added inside quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted += '"';
    // Escaping last doubles the quoting backslashes too: a$b becomes "a\$b" above and "a\\$b"
    // here.
    return escaped(quoted, true);
}

} // namespace DesktopEntryText
