/*
 * Works out how large the icons, labels and gaps of a folder's grid can be in a given rectangle.
 * The space is used up in steps: the margin, then the label in each cell, then the gap, and the
 * icon takes what is left, so each step relies on the ones before it.
 */
#include "FolderGridMetrics.h"

#include "FolderAppearanceRules.h"

#include <algorithm>
#include <cmath>

FolderGridMetrics::FolderGridMetrics(const QuilloModel& folder, FolderWidgetSize widgetSize, QSizeF size,
                                     bool showNames, bool appliesWidgetMargin)
{
    const auto offered = [](double length) { return std::isfinite(length) && length > 0 ? length : 0.0; };
    const double width = offered(size.width());
    const double height = offered(size.height());

    double margin = 0;
    if (appliesWidgetMargin)
        margin = std::min(FolderAppearanceRules::widgetMargin.drawn(folder.widgetMargin), std::min(width, height) / 2);
    const double innerWidth = width - 2 * margin;
    const double innerHeight = height - 2 * margin;

    const FolderLayout layout = folder.layout(widgetSize);
    const double columns = layout.columns();
    const double rows = layout.rows();
    const double cellWidth = innerWidth / columns;
    const double cellHeight = innerHeight / rows;

    const double label = showNames ? std::min(0.35 * std::min(cellWidth, cellHeight), 16.0) : 0.0;
    const double requested = FolderAppearanceRules::spacing.drawn(folder.spacing);
    // The gap may use what remains once icons are 12. In cells with less room than that, the icon
    // claims all of it and the gap becomes 0.
    const double smallest = std::min({cellWidth, cellHeight - label, 12.0});
    const double roomAcross = std::max(innerWidth - columns * smallest, 0.0) / (columns - 1);
    const double roomDown = std::max(innerHeight - rows * (label + smallest), 0.0) / (rows - 1);
    const double gap = std::min({requested, roomAcross, roomDown});

    // With 2 by 2 cells in 100 by 100, labels of 16 and a gap of 10, the width allows 45 but the
    // height only 45 - 16 = 29, so 29 wins.
    const double largest = std::max(
        std::min((innerWidth - (columns - 1) * gap) / columns, (innerHeight - (rows - 1) * gap) / rows - label), 0.0);
    const double scale = FolderAppearanceRules::iconScale.drawn(folder.iconScale);

    iconSize = largest * scale;
    labelHeight = label;
    spacing = gap;
    gridWidth = (columns - 1) * gap + columns * iconSize;
    gridHeight = (rows - 1) * gap + rows * (label + iconSize);
}

double FolderGridMetrics::cornerRatio(const QuilloModel& folder)
{
    return FolderAppearanceRules::iconCornerRatio.drawn(folder.iconCornerRatio);
}
