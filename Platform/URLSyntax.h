#pragma once

#include <QStringView>

// The syntax of an absolute URL as a person writes it (RFC 3986, with the
// non-ASCII characters of RFC 3987 allowed where letters are). Checked on
// the text itself: nothing is lower-cased, decoded or read as an address,
// so "tel://10086" and "myapp://OpenPage/X" stay exactly as written.
namespace URLSyntax {

// A scheme (a letter, then letters, digits, "+", "-" or "."), ":", then an
// optional "//" authority, a path, a query and a fragment of the characters
// those parts allow, "%" only before two hexadecimal digits.
[[nodiscard]] bool isAbsoluteURL(QStringView text);

} // namespace URLSyntax
