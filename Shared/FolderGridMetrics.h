#pragma once

#include "FolderAppearanceRules.h"
#include "FolderWidgetSize.h"
#include "QuilloModel.h"

#include <QSizeF>

// The geometry of one folder's grid for one widget size in an offered
// rectangle: a scale of 1 is the largest icon the space allows, the margin
// stays outside the grid, and spacing gives way before icons shrink below 12.
struct FolderGridMetrics {
    static constexpr double defaultIconSize = 52;
    static constexpr double defaultCornerRatio = FolderAppearanceRules::iconCornerRatio.fallback;
    static constexpr double defaultLabelHeight = 16;

    double iconSize = 0;
    double labelHeight = 0;
    double spacing = 0;
    double gridWidth = 0;
    double gridHeight = 0;

    FolderGridMetrics() = default;
    FolderGridMetrics(const QuilloModel& folder, FolderWidgetSize widgetSize, QSizeF size, bool showNames,
                      bool appliesWidgetMargin);

    // The folder's corner ratio as the cells draw it (FolderAppearanceRules).
    [[nodiscard]] static double cornerRatio(const QuilloModel& folder);
};
