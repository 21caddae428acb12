#include "QuilloWidgetExtension.h"
#include "TransparentWidgetBackground.h"

// The plug-in's entry point. The plug-in carries its own copy of the
// platform layers, whose Bundle::main() is the bundle beside this library,
// not the host's.
extern "C" __attribute__((visibility("default"))) WidgetKit::WidgetExtension*
QuilloWidgetExtensionMain(const char* bundlePath)
{
    static_assert(std::is_same_v<decltype(&QuilloWidgetExtensionMain), QuilloWidgetExtensionEntry>);
    if (!bundlePath || !*bundlePath)
        return nullptr;
    // What the runtime does for a class's load method as the code arrives.
    QULoadTransparentWidgetBootstrap();
    static QuilloWidgetExtension extension;
    return &extension;
}
