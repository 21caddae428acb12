/*
 * Checks the arithmetic that fits a folder's icon grid into a widget, using numbers worked out by
 * hand. Folders start from blank() and get a few values changed; the metrics are computed in the
 * constructor and read from its fields, except for the corner ratio, which a static function hands
 * out. Stored values may be out of range or not numbers, and the expected results show what they
 * are brought back to.
 */
#include "FolderGridMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// One case: the fields up to names are the input, the last five the expected output. gap is the
// spacing really used, which may be less than the one asked for.
struct Row {
    const char* name;
    QSizeF size;
    FolderLayout layout;
    double margin, spacing, scale;
    bool names;
    double iconSize, labelHeight, gap, gridWidth, gridHeight;
};

QuilloModel folderWith(const Row& row)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("x"));
    // Sets the small layout alone, so the result suits FolderWidgetSize::small.
    folder.smallLayout = row.layout;
    folder.widgetMargin = row.margin;
    folder.spacing = row.spacing;
    folder.iconScale = row.scale;
    return folder;
}

} // namespace

TEST(FolderGridMetricsTest, WorkedValues)
{
    // First row: 170 - 2 * 12 leaves 146, and (146 - 2 * 10) / 3 = 42. Names take 16 from each
    // row, so the height allows (146 - 20 - 48) / 3 = 26, and the square icons narrow the grid to
    // 3 * 26 + 20 = 98. In the 8x8 row the icon stops shrinking at 12, so the gaps share 146 - 96
    // = 50 among seven.
    const Row rows[] = {
        {"3x3", {170, 170}, FolderLayout::grid3x3, 12, 10, 1, false, 42, 0, 10, 146, 146},
        {"3x3 with names", {170, 170}, FolderLayout::grid3x3, 12, 10, 1, true, 26, 16, 10, 98, 146},
        {"half scale", {170, 170}, FolderLayout::grid3x3, 12, 10, 0.5, false, 21, 0, 10, 83, 83},
        {"margin clamped to 24", {170, 170}, FolderLayout::grid3x3, 40, 10, 1, false, 34, 0, 10, 122, 122},
        {"spacing gives way to the smallest icon",
         {170, 170},
         FolderLayout::grid8x8,
         12,
         24,
         1,
         false,
         12,
         0,
         50.0 / 7,
         146,
         146},
        {"too small: margin becomes half the side", {20, 20}, FolderLayout::grid8x8, 12, 10, 1, false, 0, 0, 0, 0, 0},
        {"scale below half", {170, 170}, FolderLayout::grid3x3, 12, 10, 0.2, false, 21, 0, 10, 83, 83},
        {"scale above one", {170, 170}, FolderLayout::grid3x3, 12, 10, 3, false, 42, 0, 10, 146, 146},
        {"negative spacing", {170, 170}, FolderLayout::grid3x3, 12, -5, 1, false, 146.0 / 3, 0, 0, 146, 146},
        {"spacing above 24", {170, 170}, FolderLayout::grid3x3, 12, 30, 1, false, 98.0 / 3, 0, 24, 146, 146},
        {"values that are not numbers take the defaults",
         {170, 170},
         FolderLayout::grid3x3,
         notANumber,
         infinity,
         notANumber,
         false,
         42,
         0,
         10,
         146,
         146},
        {"nothing offered", {0, 0}, FolderLayout::grid3x3, 12, 10, 1, true, 0, 0, 0, 0, 0},
        {"negative offer", {-50, notANumber}, FolderLayout::grid3x3, 12, 10, 1, false, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Names are switched by the argument, not by the folder's showNames. The last argument
        // says whether the margin is taken off.
        const FolderGridMetrics m(folderWith(row), FolderWidgetSize::small, row.size, row.names, true);
        EXPECT_NEAR(m.iconSize, row.iconSize, 1e-9);
        EXPECT_NEAR(m.labelHeight, row.labelHeight, 1e-9);
        EXPECT_NEAR(m.spacing, row.gap, 1e-9);
        EXPECT_NEAR(m.gridWidth, row.gridWidth, 1e-9);
        EXPECT_NEAR(m.gridHeight, row.gridHeight, 1e-9);
    }
}

TEST(FolderGridMetricsTest, UsesTheLayoutOfTheWidgetSize)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("x"));
    folder.mediumLayout = FolderLayout::grid7x3;
    // The height decides: it allows icons of 26, while the width would allow (340 - 60) / 7 = 40.
    // The grid is then 7 * 26 + 60 = 242 wide, less than the 340 available.
    const FolderGridMetrics m(folder, FolderWidgetSize::medium, {364, 170}, true, true);
    EXPECT_NEAR(m.iconSize, 26, 1e-9);
    EXPECT_NEAR(m.labelHeight, 16, 1e-9);
    EXPECT_NEAR(m.gridWidth, 242, 1e-9);
    EXPECT_NEAR(m.gridHeight, 146, 1e-9);
}

TEST(FolderGridMetricsTest, WithoutTheMarginTheGridUsesTheWholeSide)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("x"));
    // The largest margin, so that a margin applied by mistake would show clearly.
    folder.widgetMargin = 24;
    const FolderGridMetrics m(folder, FolderWidgetSize::small, {170, 170}, false, false);
    EXPECT_NEAR(m.gridWidth, 170, 1e-9);
    // (170 - 2 * 10) / 3 = 50, with the spacing of a blank folder.
    EXPECT_NEAR(m.iconSize, 50, 1e-9);
}

TEST(FolderGridMetricsTest, CornerRatioIsCleaned)
{
    const struct {
        double stored, handed;
    } rows[] = {{0.5, 0.36}, {-1, 0}, {0.1, 0.1}, {notANumber, 0.24}, {infinity, 0.24}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        QuilloModel folder = QuilloModel::blank(QStringLiteral("x"));
        folder.iconCornerRatio = row.stored;
        EXPECT_DOUBLE_EQ(FolderGridMetrics::cornerRatio(folder), row.handed);
    }
}
