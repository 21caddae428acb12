#pragma once

#include "ApplicationWorkspace.h"

// The desktop's workspace: "<identifier>.desktop" (for "desktop.<ID>" without
// such an entry, "<ID>.desktop") launched through the installed applications.
class DesktopApplicationWorkspace final : public ApplicationWorkspace {
public:
    [[nodiscard]] Result openApplication(const QString& bundleIdentifier) override;
};
