/*
 * Finds the folder to show among those that the store loads.
 */
#include "ResolveFolder.h"

#include "SharedStore.h"

#include <algorithm>

std::optional<QuilloModel> resolveFolder(SharedStore& store, const std::optional<FolderEntity>& entity)
{
    const QList<QuilloModel> folders = store.loadFolders();
    // With no choice made, one stored folder is shown, but none or two give nothing instead of a
    // guess.
    if (!entity)
        return folders.size() == 1 ? std::optional(folders.first()) : std::nullopt;
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&](const QuilloModel& folder) { return folder.id == entity->id; });
    // A chosen folder that is gone gives nothing, even if one other folder remains.
    return found == folders.end() ? std::nullopt : std::optional(*found);
}
