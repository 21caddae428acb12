#pragma once

#include "EditorWindow.h"
#include "SlotEditorModel.h"

// The slot editor on its own, in a phone-sized window.
class SlotEditorWindow : public EditorWindow<SlotEditorModel> {
    Q_OBJECT

public:
    SlotEditorWindow(SlotEditorModel& model, const PhotoLibrary& photos, QWindow* parent = nullptr)
        : EditorWindow(model, QStringLiteral("SlotEditor"), photos, parent)
    {
    }
};
