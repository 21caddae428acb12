/*
 * Checks that an icon name is a single path component, and builds a path only from a name that
 * passes; "a/b" or ".." gives an empty string.
 */
#include "IconFileName.h"

bool IconFileName::isSafe(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString IconFileName::path(const QString& storageDirectory, const QString& name)
{
    if (!isSafe(name))
        return {};
    return storageDirectory + QLatin1Char('/') + QLatin1String(directoryName) + QLatin1Char('/') + name;
}
