#pragma once

#include "EditorWindow.h"
#include "FolderEditorModel.h"

// The folder editor on its own, in a phone-sized window. Closing it cancels
// the slot editor first, when one is open.
class FolderEditorWindow : public EditorWindow<FolderEditorModel> {
    Q_OBJECT

public:
    FolderEditorWindow(FolderEditorModel& model, const PhotoLibrary& photos, QWindow* parent = nullptr);

protected:
    bool cancelSheets() override;
};
