#pragma once

#include "PhoneWindow.h"
#include "SlotEditorModel.h"

// Shows the slot editor on its own, in a phone-sized window, its photo
// picker showing `photos`. Hides itself when the model asks to be dismissed;
// closing the window is a cancel, so edits are never lost without the
// discard question.
class SlotEditorWindow : public PhoneWindow {
    Q_OBJECT

public:
    SlotEditorWindow(SlotEditorModel& model, const PhotoLibrary& photos, QWindow* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SlotEditorModel& m_model;
};
