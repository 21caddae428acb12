#pragma once

#include "GridShortcutIntent.h"
#include "QuilloModel.h"
#include "WidgetKit.h"

#include <QDateTime>

#include <optional>

class SharedStore;

struct ShortcutEntry {
    QDateTime date;
    GridShortcutIntent configuration;
    std::optional<QuilloModel> folder;
    bool isPreview = false; // for the gallery or a placeholder, not the desktop
};

// The timelines of the widget from version 27. Previews fall back to the
// sample folder so the gallery never shows an empty widget.
struct ShortcutProvider {
    SharedStore& store;

    struct Timeline {
        QList<ShortcutEntry> entries;
        WidgetKit::Timeline::ReloadPolicy policy = WidgetKit::Timeline::ReloadPolicy::never;
    };

    [[nodiscard]] ShortcutEntry placeholder(const WidgetKit::TimelineContext& context) const;
    [[nodiscard]] ShortcutEntry snapshot(const GridShortcutIntent& configuration,
                                         const WidgetKit::TimelineContext& context) const;
    [[nodiscard]] Timeline timeline(const GridShortcutIntent& configuration,
                                    const WidgetKit::TimelineContext& context) const;
};
