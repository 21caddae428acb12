/*
 * Maps stored folders to entities, asking the store on each call. Lookup by id walks the folders
 * rather than the ids, which keeps file order; an id without a stored folder is simply absent from
 * the result.
 */
#include "FolderEntity.h"

#include "SharedStore.h"

#include <QSet>

QList<FolderEntity> FolderQuery::entities(SharedStore& store, const QList<QUuid>& ids)
{
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    QSet<QUuid> seen;
    QList<FolderEntity> result;
    for (const QuilloModel& folder : store.loadFolders()) {
        // Of folders sharing an id, the first in the file wins.
        if (wanted.contains(folder.id) && !seen.contains(folder.id)) {
            seen.insert(folder.id);
            result.append(FolderEntity::from(folder));
        }
    }
    return result;
}

QList<FolderEntity> FolderQuery::allEntities(SharedStore& store)
{
    QList<FolderEntity> result;
    for (const QuilloModel& folder : store.loadFolders())
        result.append(FolderEntity::from(folder));
    return result;
}

QList<FolderEntity> FolderQuery::suggestedEntities(SharedStore& store)
{
    return allEntities(store);
}
