#pragma once

#include "Bundle.h"

#include <QString>

#include <optional>

// Which directory the app and the widget share, from the bundle's
// information dictionary and the platform's shared containers.
namespace AppGroup {

inline constexpr const char* defaultIdentifier = "group.com.tovren.quillo";
inline constexpr const char* fallbackDirectoryName = "QuilloLocal";

// "QuilloAppGroupIdentifier" when it is a string beginning with "group.",
// else the default. Computed once per process.
[[nodiscard]] QString identifier();
// The first entry of "ALTAppGroups" when that is a non-empty array of
// strings with a non-empty first entry, else identifier(). On every use.
[[nodiscard]] QString resolvedIdentifier();
// The shared container of the resolved group, else the private
// application-support directory plus "QuilloLocal", else nothing.
[[nodiscard]] std::optional<QString> storageDirectoryURL();
// Whether the platform gives a shared container for the resolved group.
[[nodiscard]] bool isSharedContainerAvailable();

// The same rules for a given bundle.
[[nodiscard]] QString identifier(const Bundle& bundle);
[[nodiscard]] QString resolvedIdentifier(const Bundle& bundle, const QString& identifier);

} // namespace AppGroup
