#pragma once

#include "Content.h"
#include "FolderProvider.h"
#include "ShortcutProvider.h"
#include "WidgetKit.h"

// The folder widget below version 27.
struct QuilloWidget {
    static constexpr const char* kind = "QuilloWidget";
    [[nodiscard]] static WidgetKit::WidgetDescription description();
    // The entry's view on a clear container background, centred.
    [[nodiscard]] static Content::Node content(const FolderEntry& entry);
};

// The folder widget from version 27, which also carries the home-screen
// shortcut bindings.
struct QuilloWidget27 {
    static constexpr const char* kind = "QuilloWidget27";
    [[nodiscard]] static WidgetKit::WidgetDescription description();
    [[nodiscard]] static Content::Node content(const ShortcutEntry& entry);
};

// The plug-in's one widget, chosen by the running system's version on every
// request.
namespace QuilloWidgetBundle {
[[nodiscard]] QList<WidgetKit::WidgetDescription> body();
} // namespace QuilloWidgetBundle
