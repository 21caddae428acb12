/*
 * Arranges a folder's slots as a grid sized for the space it is offered. The geometry is worked
 * out once that space is known, then goes two ways: as frames around the cells and as environment
 * values for their content, so both draw from the same numbers.
 */
#include "FolderGridView.h"

#include "FolderGridMetrics.h"
#include "SlotEnvironment.h"

#include <algorithm>

using namespace Content;

namespace {

// Row-major rows of the first slots the layout shows; rows past the folder's
// slots stay short or empty.
QList<QList<Node>> gridRows(const FolderGridView& view, const FolderGridMetrics& metrics)
{
    const FolderLayout layout = view.folder.layout(view.widgetSize);
    const int columns = layout.columns();
    // With 9 places and 5 slots only indices 0 to 4 are read; at three columns, index 4 lands in
    // row 1.
    const int shown = std::min(layout.slotCount(), int(view.folder.slots.size()));
    QList<QList<Node>> rows(layout.rows());
    for (int index = 0; index < shown; ++index) {
        const Node cell = view.cellContent(index, view.folder.slots[index]);
        rows[index / columns].append(cell.frame(metrics.iconSize, metrics.iconSize + metrics.labelHeight));
    }
    return rows;
}

} // namespace

Node FolderGridView::body() const
{
    // The closure holds its own copy of the view, so it does not depend on this object when it
    // runs.
    const FolderGridView view = *this;
    return GeometryReader{[view](QSizeF offered, const Environment&) -> Node {
        const FolderGridMetrics metrics(view.folder, view.widgetSize, offered, view.showNames,
                                        view.appliesWidgetMargin);
        const double cornerRatio = FolderGridMetrics::cornerRatio(view.folder);
        const Node grid = Grid{metrics.spacing, metrics.spacing, gridRows(view, metrics)};
        return grid.frame(metrics.gridWidth, metrics.gridHeight)
            .frame(offered.width(), offered.height())
            .environment([metrics, cornerRatio](Environment& environment) {
                environment.setValue<SlotEnvironment::IconSize>(metrics.iconSize);
                environment.setValue<SlotEnvironment::IconCornerRatio>(cornerRatio);
                environment.setValue<SlotEnvironment::LabelHeight>(metrics.labelHeight);
            });
    }};
}
