/*
 * Gives out the shared URL opener: the desktop's, unless a test has set its own.
 */
#include "URLOpener.h"

#include "DesktopURLOpener.h"

namespace {

URLOpener* testOpener = nullptr;

} // namespace

URLOpener& URLOpener::shared()
{
    static DesktopURLOpener desktop;
    return testOpener ? *testOpener : desktop;
}

void URLOpener::setSharedForTesting(URLOpener* opener)
{
    testOpener = opener;
}
