#pragma once

#include "WidgetKit.h"

#include <QString>

// Loads the widget plug-in: a shared library whose one C entry point hands
// back the extension. The library stays loaded until the process ends.
namespace PluginLoader {

struct Result {
    WidgetKit::WidgetExtension* extension = nullptr; // null on failure
    QString error;                                   // why, for the person starting the host
};

// Opens `pluginPath` and calls its entry point with `bundlePath`.
[[nodiscard]] Result load(const QString& pluginPath, const QString& bundlePath);

// What an extension bundle's Info.plist says it extends (NSExtension /
// NSExtensionPointIdentifier) when it is a widget plug-in.
inline constexpr const char* widgetExtensionPoint = "com.apple.widgetkit-extension";

// The first bundle in the app bundle's "PlugIns" folder, by name, whose
// Info.plist declares the widget extension point; that folder itself when
// there is none.
[[nodiscard]] QString pluginBundlePath(const QString& appBundlePath);
// The library the plug-in bundle's Info.plist names (CFBundleExecutable);
// the bundle itself when it names none.
[[nodiscard]] QString pluginLibraryPath(const QString& pluginBundle);

} // namespace PluginLoader
