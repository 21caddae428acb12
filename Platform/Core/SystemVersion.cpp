/*
 * Reads a dotted version from the environment into three numbers and compares versions number by
 * number.
 */
#include "SystemVersion.h"

#include <QStringList>

#include <tuple>

SystemVersion SystemVersion::current()
{
    return parse(qEnvironmentVariable("QUILLO_SYSTEM_VERSION"), SystemVersion{});
}

SystemVersion SystemVersion::parse(const QString& text, SystemVersion fallback)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 3)
        return fallback;
    int numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        // An empty part fails here too, so an unset variable or "27..1" gives the fallback, while
        // "26.4" becomes 26, 4, 0.
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || numbers[i] < 0)
            return fallback;
    }
    return {numbers[0], numbers[1], numbers[2]};
}

bool SystemVersion::isAtLeast(int majorVersion, int minorVersion, int patchVersion) const
{
    // The first differing number decides: 26.10 is at least 26.4 because 10 exceeds 4.
    return std::tie(major, minor, patch) >= std::tie(majorVersion, minorVersion, patchVersion);
}
