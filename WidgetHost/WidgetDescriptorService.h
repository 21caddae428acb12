#pragma once

#include "WidgetKit.h"

#include <QMap>
#include <QSet>
#include <QString>

// The widget framework's private delivery of widget descriptions, as the
// host's classes in the named-class runtime: the exported object class with
// "getAllCurrentDescriptorsWithCompletion:", the fetch-result class and the
// descriptor class (kind, background-removable, transparent, preferred
// background style). The host asks through the method, so an implementation
// the plug-in put in its place is what answers.
namespace WidgetDescriptorService {

struct Description {
    bool backgroundRemovable = false;
    bool transparent = false;
    quint64 preferredBackgroundStyle = 0;

    // Drawn with no background at all.
    [[nodiscard]] bool isTransparent() const
    {
        return transparent && backgroundRemovable && preferredBackgroundStyle == 1;
    }
};

// Registers the classes once per process; before the plug-in is loaded, so
// that its load-time attempt finds them. With QUILLO_HOST_DESCRIPTORS=none
// the host runs as one built without them: every widget keeps its background.
void registerClasses();

// The descriptions the extension delivers for its widgets, by kind; empty
// when the classes are not registered or the answer has another shape.
[[nodiscard]] QMap<QString, Description> fetch(WidgetKit::WidgetExtension& extension);
// The kinds whose delivered description says transparent.
[[nodiscard]] QSet<QString> transparentKinds(WidgetKit::WidgetExtension& extension);

} // namespace WidgetDescriptorService
