#pragma once

// Which slot of the folder editor's draft the slot editor is open on; the
// slot index is its identity.
struct SlotEditorRequest {
    int id = 0;

    friend bool operator==(const SlotEditorRequest&, const SlotEditorRequest&) = default;
};
