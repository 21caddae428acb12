#pragma once

#include "QuilloModel.h"

#include <QList>
#include <QString>
#include <QUuid>

// A folder as the intent framework sees it: the id a widget's configuration
// stores, and the name at the time the entity was made.
struct FolderEntity {
    static constexpr const char* typeDisplayName = "文件夹";

    QUuid id;
    QString name;

    [[nodiscard]] static FolderEntity from(const QuilloModel& folder) { return {folder.id, folder.name}; }
    // The title shown for the entity; it has no subtitle and no image.
    [[nodiscard]] QString displayTitle() const { return name; }

    friend bool operator==(const FolderEntity&, const FolderEntity&) = default;
};

class SharedStore;

// How the intent framework finds folders: always from the store's folders file.
namespace FolderQuery {

// The folders whose id is among `ids`, in file order, each at most once.
[[nodiscard]] QList<FolderEntity> entities(SharedStore& store, const QList<QUuid>& ids);
// Every stored folder, in file order.
[[nodiscard]] QList<FolderEntity> allEntities(SharedStore& store);
[[nodiscard]] QList<FolderEntity> suggestedEntities(SharedStore& store);

} // namespace FolderQuery
