#pragma once

#include "Content.h"
#include "FolderWidgetSize.h"
#include "QuilloModel.h"
#include "SlotConfig.h"

#include <functional>

// One folder as a grid of cells for one widget size, centred in whatever it
// is offered. The caller builds the cells; the grid hands them the icon
// size, corner ratio and label height through the environment.
struct FolderGridView {
    using CellContent = std::function<Content::Node(int index, const SlotConfig& slot)>;

    QuilloModel folder;
    FolderWidgetSize widgetSize = FolderWidgetSize::small;
    bool showNames = false;
    bool appliesWidgetMargin = true;
    CellContent cellContent;

    [[nodiscard]] Content::Node body() const;
};
