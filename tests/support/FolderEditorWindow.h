#pragma once

#include "FolderEditorModel.h"
#include "PhoneWindow.h"

// Shows the folder editor on its own, in a phone-sized window, its photo
// picker showing `photos`. Hides itself when the model asks to be
// dismissed; closing the window is a cancel (of the slot editor first, when
// one is open), so edits are never lost without the discard question.
class FolderEditorWindow : public PhoneWindow {
    Q_OBJECT

public:
    FolderEditorWindow(FolderEditorModel& model, const PhotoLibrary& photos, QWindow* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FolderEditorModel& m_model;
};
