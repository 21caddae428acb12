#pragma once

#include "Content.h"
#include "FolderProvider.h"
#include "FolderWidgetSize.h"
#include "ShortcutProvider.h"
#include "SlotConfig.h"

// The folder size a widget family draws: medium and large as such, every
// other family as small.
[[nodiscard]] FolderWidgetSize widgetSize(Content::WidgetFamily family);

// The folder's grid below version 27: slots with a target are buttons that
// open them with the app forward; the others are marked.
struct FolderWidgetView {
    FolderEntry entry;
    [[nodiscard]] Content::Node body() const;
};

// The folder's grid from version 27: slots open from the background, and
// slots bound on the home screen run the shortcut chosen for their position.
struct ShortcutWidgetView {
    ShortcutEntry entry;
    [[nodiscard]] Content::Node body() const;
    [[nodiscard]] Content::Node shortcutCell(int index, const SlotConfig& slot, const QuilloModel& folder,
                                             FolderWidgetSize size) const;
};

// A slot without a usable target: nothing for an empty slot, else the slot
// with an orange mark, which is not a button.
struct UnconfiguredSlotCell {
    SlotConfig slot;
    bool showNames = true;
    int index = 0;
    [[nodiscard]] Content::Node body() const;
};

// What a widget without a folder shows.
struct WidgetEmptyView {
    [[nodiscard]] Content::Node body() const;
};
