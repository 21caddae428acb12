#include "FolderEditorWindow.h"

#include "SlotEditorModel.h"

FolderEditorWindow::FolderEditorWindow(FolderEditorModel& model, const PhotoLibrary& photos, QWindow* parent)
    : EditorWindow(model, QStringLiteral("FolderEditor"), photos, parent)
{
}

bool FolderEditorWindow::cancelSheets()
{
    // The slot editor on top answers first: with edits it asks whether to
    // discard them and everything stays.
    SlotEditorModel* slotEditor = m_model.slotEditor();
    return (!slotEditor || cancelled(*slotEditor)) && cancelled(m_model);
}
