#pragma once

#include <QString>

// Opens an installed application by its bundle identifier: on this desktop
// the desktop entry "<identifier>.desktop" of the XDG application
// directories, launched through GIO's desktop-application functions, which
// are looked up by name at run time.
class ApplicationWorkspace {
public:
    enum class Result {
        unavailable, // no GIO, or a function missing
        rejected,    // no such entry, or its launch failed
        accepted,
    };

    virtual ~ApplicationWorkspace() = default;

    // Synchronous; on the main thread.
    [[nodiscard]] virtual Result openApplication(const QString& bundleIdentifier) = 0;

    // A DesktopApplicationWorkspace, unless a test replaced it. New code is
    // handed a workspace built in main() instead.
    [[nodiscard]] static ApplicationWorkspace& shared();
    // Tests only: `workspace` answers from now on (not owned); null restores the desktop's.
    static void setSharedForTesting(ApplicationWorkspace* workspace);
};
