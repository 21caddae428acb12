#pragma once

#include <QString>

// The version of the platform the system runs on, one setting that the app,
// the plug-in and the widget host all read: $QUILLO_SYSTEM_VERSION ("26.4",
// "27.0.1"), else 27.0.0.
struct SystemVersion {
    int major = 27;
    int minor = 0;
    int patch = 0;

    [[nodiscard]] static SystemVersion current();
    // One to three dot-separated numbers; `fallback` for any other text.
    [[nodiscard]] static SystemVersion parse(const QString& text, SystemVersion fallback);
    [[nodiscard]] bool isAtLeast(int majorVersion, int minorVersion = 0, int patchVersion = 0) const;

    friend bool operator==(const SystemVersion&, const SystemVersion&) = default;
};
