#pragma once

#include <QString>
#include <QVariant>

// Reads property-list files (XML or binary) into Qt values: strings, numbers,
// booleans, arrays (QVariantList) and dictionaries (QVariantMap).
namespace PropertyList {

// The root value of the file, or an invalid QVariant when it cannot be read
// (a damaged one, nested more than 64 levels deep, included).
[[nodiscard]] QVariant readFile(const QString& path);

} // namespace PropertyList
