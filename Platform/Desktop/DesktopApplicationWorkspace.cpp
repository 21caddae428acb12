#include "DesktopApplicationWorkspace.h"

#include "InstalledApplications.h"

ApplicationWorkspace::Result DesktopApplicationWorkspace::openApplication(const QString& bundleIdentifier)
{
    // "desktop.<ID>" opens "<ID>.desktop" only when no entry carries the
    // whole identifier.
    for (const QString& desktopID : InstalledApplications::desktopIDs(bundleIdentifier))
        if (InstalledApplications::isInstalled(desktopID))
            return InstalledApplications::launch(desktopID) ? Result::accepted : Result::rejected;
    return Result::rejected;
}
