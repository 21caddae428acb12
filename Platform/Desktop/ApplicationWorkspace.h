#pragma once

#include <QString>

// Opens an installed application by its bundle identifier: on this desktop
// the desktop entry "<identifier>.desktop" of the XDG application
// directories (for "desktop.<ID>" without such an entry, "<ID>.desktop"),
// launched through the installed-applications layer.
class ApplicationWorkspace {
public:
    enum class Result {
        rejected, // no such entry, or its launch failed
        accepted,
    };

    virtual ~ApplicationWorkspace() = default;

    // Synchronous; on the main thread.
    [[nodiscard]] virtual Result openApplication(const QString& bundleIdentifier) = 0;
};
