#pragma once

#include "Content.h"
#include "SlotConfig.h"

// One slot drawn: its imported picture, else its symbol on the thin
// material, else the dashed placeholder of an empty slot; with the name
// under it when asked and the label height leaves room. Corner ratio, label
// height and display scale come from the environment.
struct SlotIconView {
    SlotConfig slot;
    bool showName = false;
    double iconSize = 0;

    [[nodiscard]] Content::Node body() const;
};

// The cell the folder grid places: a SlotIconView at the environment's
// slot icon size.
struct StandardSlotCell {
    SlotConfig slot;
    bool showName = false;

    [[nodiscard]] Content::Node body() const;
};
