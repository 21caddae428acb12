/*
 * Computes icon size, label height and gaps for a folder's grid from the offered size. It works
 * from the outside in: margin, cell, label, gap, then the icon that fills what is left. Margin,
 * spacing and icon scale are replaced when not finite and clamped before use.
 */
#include "FolderGridMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

FolderGridMetrics::FolderGridMetrics(const QuilloModel& folder, FolderWidgetSize widgetSize, QSizeF size,
                                     bool showNames, bool appliesWidgetMargin)
{
    const auto offered = [](double length) { return std::isfinite(length) && length > 0 ? length : 0.0; };
    const double width = offered(size.width());
    const double height = offered(size.height());

    double margin = 0;
    // The cap at half the shorter side stops the inner size from going negative: a 30 by 100 area
    // allows a margin of at most 15.
    if (appliesWidgetMargin)
        margin = std::min(std::clamp(finiteOr(folder.widgetMargin, 12), 0.0, 24.0), std::min(width, height) / 2);
    const double innerWidth = width - 2 * margin;
    const double innerHeight = height - 2 * margin;

    const FolderLayout layout = folder.layout(widgetSize);
    const double columns = layout.columns();
    const double rows = layout.rows();
    const double cellWidth = innerWidth / columns;
    const double cellHeight = innerHeight / rows;

    const double label = showNames ? std::min(0.35 * std::min(cellWidth, cellHeight), 16.0) : 0.0;
    const double requested = std::clamp(finiteOr(folder.spacing, 10), 0.0, 24.0);
    const double smallest = std::min({cellWidth, cellHeight - label, 12.0});
    // The gap may use only the room left once icons have their smallest size, at most 12, so a
    // tight widget gives up spacing first.
    const double roomAcross = std::max(innerWidth - columns * smallest, 0.0) / (columns - 1);
    const double roomDown = std::max(innerHeight - rows * (label + smallest), 0.0) / (rows - 1);
    const double gap = std::min({requested, roomAcross, roomDown});

    // With 3 columns and 3 rows in 300 by 300, label 16 and gap 10, the width allows 280 / 3 =
    // 93.3 and the height 93.3 - 16 = 77.3; the smaller wins.
    const double largest = std::max(
        std::min((innerWidth - (columns - 1) * gap) / columns, (innerHeight - (rows - 1) * gap) / rows - label), 0.0);
    const double scale = std::clamp(finiteOr(folder.iconScale, 1), 0.5, 1.0);

    iconSize = largest * scale;
    labelHeight = label;
    spacing = gap;
    gridWidth = (columns - 1) * gap + columns * iconSize;
    gridHeight = (rows - 1) * gap + rows * (label + iconSize);
}

double FolderGridMetrics::cornerRatio(const QuilloModel& folder)
{
    return std::isfinite(folder.iconCornerRatio) ? std::clamp(folder.iconCornerRatio, 0.0, 0.36) : defaultCornerRatio;
}
