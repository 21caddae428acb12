#include "DesktopApplications.h"

namespace DesktopApplications {

QList<WidgetKit::SystemShortcut> shortcuts(const QList<InstalledApplication>& applications)
{
    QList<WidgetKit::SystemShortcut> result;
    for (const InstalledApplication& application : applications) {
        result.append({application.desktopID, application.name});
        for (const InstalledApplicationAction& action : application.actions)
            result.append({application.desktopID + QLatin1Char(':') + action.id,
                           application.name + QStringLiteral(" · ") + action.name});
    }
    return result;
}

bool launch(const QString& shortcutIdentifier)
{
    const qsizetype colon = shortcutIdentifier.indexOf(QLatin1Char(':'));
    const QString id = colon < 0 ? shortcutIdentifier : shortcutIdentifier.left(colon);
    const QString actionId = colon < 0 ? QString() : shortcutIdentifier.mid(colon + 1);
    return InstalledApplications::launch(id, actionId);
}

} // namespace DesktopApplications
