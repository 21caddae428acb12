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

// Where an app bundle keeps the widget plug-in's bundle, and the library in it.
[[nodiscard]] QString pluginBundlePath(const QString& appBundlePath);
[[nodiscard]] QString pluginLibraryPath(const QString& pluginBundle);

} // namespace PluginLoader
