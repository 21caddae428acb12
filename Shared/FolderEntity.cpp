#include "FolderEntity.h"

#include "SharedStore.h"

#include <QSet>

QList<FolderEntity> FolderQuery::entities(const QList<QUuid>& ids)
{
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    QSet<QUuid> seen;
    QList<FolderEntity> result;
    for (const QuilloModel& folder : SharedStore::shared().loadFolders()) {
        if (wanted.contains(folder.id) && !seen.contains(folder.id)) {
            seen.insert(folder.id);
            result.append(FolderEntity::from(folder));
        }
    }
    return result;
}

QList<FolderEntity> FolderQuery::allEntities()
{
    QList<FolderEntity> result;
    for (const QuilloModel& folder : SharedStore::shared().loadFolders())
        result.append(FolderEntity::from(folder));
    return result;
}

QList<FolderEntity> FolderQuery::suggestedEntities()
{
    return allEntities();
}
