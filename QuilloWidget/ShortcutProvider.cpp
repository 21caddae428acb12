/*
 * Builds the entries that a shortcut widget draws, stamped with the current UTC time. The two
 * methods given a configuration look its folder up in the store, so their entry can be without
 * one.
 */
#include "ShortcutProvider.h"

#include "Clock.h"
#include "DemoFolder.h"
#include "ResolveFolder.h"

ShortcutEntry ShortcutProvider::placeholder(const WidgetKit::TimelineContext&) const
{
    return {Clock::now(), GridShortcutIntent{}, DemoFolder::make(), true};
}

ShortcutEntry ShortcutProvider::snapshot(const GridShortcutIntent& configuration,
                                         const WidgetKit::TimelineContext& context) const
{
    std::optional<QuilloModel> folder = resolveFolder(store, configuration.folder);
    if (!folder && context.isPreview)
        folder = DemoFolder::make();
    return {Clock::now(), configuration, std::move(folder), context.isPreview};
}

ShortcutProvider::Timeline ShortcutProvider::timeline(const GridShortcutIntent& configuration,
                                                      const WidgetKit::TimelineContext&) const
{
    // There is one entry and no later reload is asked for; a missing folder stays missing here.
    return {{{Clock::now(), configuration, resolveFolder(store, configuration.folder), false}},
            WidgetKit::Timeline::ReloadPolicy::never};
}
