/*
 * Answers the three timeline requests, with timeline() wrapping the entry that snapshot() makes.
 */
#include "FolderProvider.h"

#include "Clock.h"
#include "DemoFolder.h"
#include "ResolveFolder.h"

FolderEntry FolderProvider::placeholder(const WidgetKit::TimelineContext&) const
{
    // Shows the demo folder under an empty configuration, without reading the store.
    return {Clock::now(), SelectFolderIntent{}, DemoFolder::make()};
}

FolderEntry FolderProvider::snapshot(const SelectFolderIntent& configuration, const WidgetKit::TimelineContext&) const
{
    return {Clock::now(), configuration, resolveFolder(store, configuration.folder)};
}

FolderProvider::Timeline FolderProvider::timeline(const SelectFolderIntent& configuration,
                                                  const WidgetKit::TimelineContext& context) const
{
    // A single entry that never expires: a changed folder appears only when a new timeline is
    // requested.
    return {{snapshot(configuration, context)}, WidgetKit::Timeline::ReloadPolicy::never};
}
