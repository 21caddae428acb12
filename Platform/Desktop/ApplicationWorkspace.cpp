/*
 * Hands out one workspace for the whole process: the desktop's, or a test's, which must outlive
 * its use here.
 */
#include "ApplicationWorkspace.h"

#include "DesktopApplicationWorkspace.h"

namespace {

ApplicationWorkspace* testWorkspace = nullptr;

} // namespace

ApplicationWorkspace& ApplicationWorkspace::shared()
{
    static DesktopApplicationWorkspace desktop;
    return testWorkspace ? *testWorkspace : desktop;
}

void ApplicationWorkspace::setSharedForTesting(ApplicationWorkspace* workspace)
{
    testWorkspace = workspace;
}
