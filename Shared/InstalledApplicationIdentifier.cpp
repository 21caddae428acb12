#include "InstalledApplicationIdentifier.h"

#include "LaunchURLBuilder.h"

std::optional<QString> InstalledApplicationIdentifier::forDesktopID(const QString& desktopID)
{
    // The rule trims; an ID with white space around it is no ID.
    if (desktopID != desktopID.trimmed())
        return std::nullopt;
    if (auto identifier = LaunchURLBuilder::normalizedApplicationIdentifier(desktopID))
        return identifier;
    return LaunchURLBuilder::normalizedApplicationIdentifier(QStringLiteral("desktop.") + desktopID);
}
