/*
 * Creates folders and keeps their slot list long enough for the chosen layouts. blank() and
 * setLayout() both end in normalize(), so a layout change pads the list at once.
 */
#include "QuilloModel.h"

#include <algorithm>

QuilloModel QuilloModel::blank(const QString& name, const QDateTime& now)
{
    QuilloModel folder;
    folder.id = QUuid::createUuid();
    folder.name = name;
    folder.showNames = false;
    folder.createdAt = now;
    folder.updatedAt = folder.createdAt;
    // The default layouts need 9, 21 and 36 slots, so the empty list is padded to 36.
    folder.normalize();
    return folder;
}

void QuilloModel::normalize()
{
    if (slots.size() > FolderLayout::maximumSlotCount)
        slots.resize(FolderLayout::maximumSlotCount);
    // No layout exceeds 8 × 8 = 64, so padding cannot pass the cap applied above. With 20 slots
    // and a grid8x8 large layout, 44 blanks are added.
    const int required = requiredSlotCount();
    slots.reserve(required);
    while (slots.size() < required)
        slots.append(SlotConfig::blank());
}

void QuilloModel::setLayout(FolderLayout layout, FolderWidgetSize size)
{
    if (!size.layouts().contains(layout))
        return;
    switch (size.value()) {
    case FolderWidgetSize::small:
        smallLayout = layout;
        break;
    case FolderWidgetSize::medium:
        mediumLayout = layout;
        break;
    case FolderWidgetSize::large:
        largeLayout = layout;
        break;
    }
    normalize();
}

FolderLayout QuilloModel::layout(FolderWidgetSize size) const
{
    switch (size.value()) {
    case FolderWidgetSize::small:
        return smallLayout;
    case FolderWidgetSize::medium:
        return mediumLayout;
    case FolderWidgetSize::large:
        return largeLayout;
    }
    return smallLayout;
}

int QuilloModel::requiredSlotCount() const
{
    return std::max({smallLayout.slotCount(), mediumLayout.slotCount(), largeLayout.slotCount()});
}

// Counts the whole list, including filled slots that the current layouts hide, so the result can
// exceed requiredSlotCount().
int QuilloModel::configuredSlotCount() const
{
    return int(std::count_if(slots.begin(), slots.end(), [](const SlotConfig& slot) { return !slot.isEmpty(); }));
}
