/*
 * Declares the entry that the folder widget draws and the provider that makes such entries. An
 * entry carries its date, the configuration it was made for and the folder found for it. The
 * provider's only state is a reference to the store.
 */
#pragma once

#include "QuilloModel.h"
#include "SelectFolderIntent.h"
#include "WidgetKit.h"

#include <QDateTime>

#include <optional>

class SharedStore;

struct FolderEntry {
    QDateTime date;
    SelectFolderIntent configuration;
    // Empty when the configuration leads to no folder.
    std::optional<QuilloModel> folder;
};

// The timelines of the widget below version 27. Nothing is cached: every
// request reads the store's folders file again.
struct FolderProvider {
    // Borrowed, so the store must outlive the provider.
    SharedStore& store;

    struct Timeline {
        QList<FolderEntry> entries;
        WidgetKit::Timeline::ReloadPolicy policy = WidgetKit::Timeline::ReloadPolicy::never;
    };

    [[nodiscard]] FolderEntry placeholder(const WidgetKit::TimelineContext& context) const;
    [[nodiscard]] FolderEntry snapshot(const SelectFolderIntent& configuration,
                                       const WidgetKit::TimelineContext& context) const;
    [[nodiscard]] Timeline timeline(const SelectFolderIntent& configuration,
                                    const WidgetKit::TimelineContext& context) const;
};
