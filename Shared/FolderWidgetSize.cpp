/*
 * Maps each widget size to its text, the layouts it offers and the layout it starts with. Text is
 * parsed by comparing it with rawValue() of each size, so the names are written in one place.
 */
#include "FolderWidgetSize.h"

const std::array<FolderWidgetSize, 3>& FolderWidgetSize::allCases()
{
    static const std::array<FolderWidgetSize, 3> cases{small, medium, large};
    return cases;
}

std::optional<FolderWidgetSize> FolderWidgetSize::fromRawValue(QStringView text)
{
    for (const FolderWidgetSize size : allCases())
        if (text == size.rawValue())
            return size;
    return std::nullopt;
}

QString FolderWidgetSize::rawValue() const
{
    switch (m_case) {
    case small:
        return QStringLiteral("small");
    case medium:
        return QStringLiteral("medium");
    case large:
        return QStringLiteral("large");
    }
    return {};
}

// QuilloModel::setLayout() refuses a layout that is not in this list for the size.
QList<FolderLayout> FolderWidgetSize::layouts() const
{
    using L = FolderLayout;
    switch (m_case) {
    case small:
        return {L::grid2x2, L::grid3x3, L::grid4x4};
    case medium:
        return {L::grid4x2, L::grid6x3, L::grid7x3, L::grid9x4};
    case large:
        return {L::grid4x4, L::grid6x6, L::grid8x8};
    }
    return {};
}

// Each default must also appear in the size's layouts(). They match the initial layouts of
// QuilloModel: 9, 21 and 36 slots.
FolderLayout FolderWidgetSize::defaultLayout() const
{
    switch (m_case) {
    case small:
        return FolderLayout::grid3x3;
    case medium:
        return FolderLayout::grid7x3;
    case large:
        return FolderLayout::grid6x6;
    }
    return FolderLayout::grid3x3;
}
