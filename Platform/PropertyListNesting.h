#pragma once

#include <QByteArrayView>

// How deep the arrays and dictionaries of a property list nest, found before
// the file is parsed: the parser and the code that frees what it made recurse
// once per level, so a damaged file nested a hundred thousand deep would
// overflow the stack.
namespace PropertyListNesting {

// Whether no array or dictionary of the XML or binary property list lies
// deeper than `maximumDepth` (the root is at depth 1). Errs towards false:
// a file it cannot follow is not within.
[[nodiscard]] bool isWithin(QByteArrayView bytes, int maximumDepth);

} // namespace PropertyListNesting
