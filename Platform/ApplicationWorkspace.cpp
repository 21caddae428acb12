/*
 * Opens an installed desktop application by identifier, through one process-wide workspace that
 * tests can replace.
 */
#include "ApplicationWorkspace.h"

#include "InstalledApplications.h"

namespace {

class DesktopWorkspace final : public ApplicationWorkspace {
public:
    // The first installed ID decides: if its launch fails the result is rejected, and later IDs
    // are not tried.
    Result openApplication(const QString& bundleIdentifier) override
    {
        // "desktop.<ID>" opens "<ID>.desktop" only when no entry carries the
        // whole identifier.
        for (const QString& desktopID : InstalledApplications::desktopIDs(bundleIdentifier))
            if (InstalledApplications::isInstalled(desktopID))
                return InstalledApplications::launch(desktopID) ? Result::accepted : Result::rejected;
        return Result::rejected;
    }
};

// Not owned; null brings back the desktop workspace.
ApplicationWorkspace* testWorkspace = nullptr;

} // namespace

ApplicationWorkspace& ApplicationWorkspace::shared()
{
    static DesktopWorkspace desktop;
    return testWorkspace ? *testWorkspace : desktop;
}

void ApplicationWorkspace::setSharedForTesting(ApplicationWorkspace* workspace)
{
    testWorkspace = workspace;
}
