#pragma once

#include "ApplicationWorkspace.h"

// The desktop's workspace: "<identifier>.desktop" launched through GIO's
// desktop-application functions, looked up by name at run time.
class DesktopApplicationWorkspace final : public ApplicationWorkspace {
public:
    [[nodiscard]] Result openApplication(const QString& bundleIdentifier) override;
};
