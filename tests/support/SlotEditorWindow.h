#pragma once

#include "EditorWindow.h"
#include "SlotEditorModel.h"

// The slot editor on its own, in a phone-sized window.
class SlotEditorWindow : public EditorWindow<SlotEditorModel> {
    Q_OBJECT

public:
    explicit SlotEditorWindow(SlotEditorModel& model, QWindow* parent = nullptr)
        : EditorWindow(model, QStringLiteral("SlotEditor"), parent)
    {
    }
};
