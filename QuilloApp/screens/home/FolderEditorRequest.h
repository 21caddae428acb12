#pragma once

#include "QuilloModel.h"

#include <QUuid>

// What the home screen asks the folder editor to open: a copy of the folder
// taken when the request is made, and whether the store has it yet.
struct FolderEditorRequest {
    QuilloModel folder;
    bool isNew = false;

    [[nodiscard]] QUuid id() const { return folder.id; }

    friend bool operator==(const FolderEditorRequest&, const FolderEditorRequest&) = default;
};
