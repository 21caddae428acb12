/*
 * Looks up each grid arrangement's name, columns and rows in one constant table, using the case's
 * numeric value as the index. Parsing runs the other way: it scans the table for an equal name and
 * turns the position back into a case.
 */
#include "FolderLayout.h"

namespace {

struct LayoutInfo {
    const char* rawValue;
    int columns;
    int rows;
};

// Entry i describes Case(i), so the order must match the enumeration in the header: grid9x4 is
// index 8 and grid6x6 index 9. An entry moved on its own would give a case another one's name and
// dimensions.
constexpr std::array<LayoutInfo, 11> table{{
    {"grid2x2", 2, 2},
    {"grid3x2", 3, 2},
    {"grid3x3", 3, 3},
    {"grid3x4", 3, 4},
    {"grid4x2", 4, 2},
    {"grid4x4", 4, 4},
    {"grid6x3", 6, 3},
    {"grid7x3", 7, 3},
    {"grid9x4", 9, 4},
    {"grid6x6", 6, 6},
    {"grid8x8", 8, 8},
}};

} // namespace

const std::array<FolderLayout, 11>& FolderLayout::allCases()
{
    static const std::array<FolderLayout, 11> cases{grid2x2, grid3x2, grid3x3, grid3x4, grid4x2, grid4x4,
                                                    grid6x3, grid7x3, grid9x4, grid6x6, grid8x8};
    return cases;
}

std::optional<FolderLayout> FolderLayout::fromRawValue(QStringView text)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (text == QLatin1String(table[i].rawValue))
            return FolderLayout(Case(i));
    return std::nullopt;
}

std::optional<FolderLayout> FolderLayout::fromRawValue(std::string_view text)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (text == table[i].rawValue)
            return FolderLayout(Case(i));
    return std::nullopt;
}

int FolderLayout::columns() const
{
    return table[m_case].columns;
}
int FolderLayout::rows() const
{
    return table[m_case].rows;
}
QString FolderLayout::rawValue() const
{
    return QString::fromLatin1(table[m_case].rawValue);
}
// Points at the table's string literal, so the caller frees nothing and the pointer stays valid.
const char* FolderLayout::rawName() const
{
    return table[m_case].rawValue;
}

QString FolderLayout::label() const
{
    return QStringLiteral("%1 行 × %2 列").arg(rows()).arg(columns());
}
