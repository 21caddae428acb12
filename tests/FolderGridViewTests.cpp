/*
 * Checks how a folder's slots are placed and drawn as a grid of cells. A test builds a folder,
 * asks the grid view for its node tree, lays that tree out in an offered size and inspects the
 * resulting items or the rendered pixels. The layout tests pass in simple cells of their own, so
 * that position and environment can be checked apart from cell drawing; the fixture tests use the
 * standard cell and need the test environment. Expected positions come either from the grid
 * metrics or from numbers worked out by hand.
 */
#include "ContentLayout.h"
#include "FolderGridMetrics.h"
#include "FolderGridView.h"
#include "SlotEnvironment.h"
#include "SlotIconView.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Content;

namespace {

// Gives a folder exactly this many blank slots. The loop matters because resize only
// default-constructs the new elements, and it also replaces whatever slots the blank folder came
// with.
QuilloModel folderWith(int slotCount)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("文件夹"));
    folder.slots.resize(slotCount);
    for (SlotConfig& slot : folder.slots)
        slot = SlotConfig::blank();
    return folder;
}

// A cell that fills its frame with a colour telling its index.
Node indexCell(int index, const SlotConfig&)
{
    // Red is the index plus one, so the first cell has red 1 and differs from plain black. The
    // expectation on red below relies on the same offset.
    return Shape{0, Style::fixed(QColor(index + 1, 0, 0)), std::nullopt};
}

// Lays the view out under a default environment and keeps the shape items in the order the layout
// lists them, which the callers read as cell order.
QList<ContentLayout::Item> shapesOf(const Node& view, QSizeF size)
{
    const ContentLayout layout(view, size, Environment{});
    QList<ContentLayout::Item> shapes;
    for (const ContentLayout::Item& item : layout.items())
        if (item.kind == ContentLayout::Item::Kind::shape)
            shapes << item;
    return shapes;
}

// Standard cells look their pictures up in the storage directory.
class FolderGridViewTest : public WithTestEnvironment {};

} // namespace

TEST(FolderGridViewLayoutTest, ShowsTheFirstSlotsRowByRowInFramesCentredInTheOffer)
{
    const struct {
        const char* name;
        FolderWidgetSize size;
        FolderLayout layout;
        int slotCount;
        QSizeF offer;
        bool showNames, appliesMargin;
        int shown;
    } rows[] = {
        {"medium 4x2 of 36 slots", FolderWidgetSize::medium, FolderLayout::grid4x2, 36, {364, 170}, true, true, 8},
        {"small 3x3 without names", FolderWidgetSize::small, FolderLayout::grid3x3, 36, {170, 170}, false, true, 9},
        {"wide offer, no margin", FolderWidgetSize::small, FolderLayout::grid2x2, 36, {300, 120}, true, false, 4},
        {"large 6x6 of 32 slots: a short last row",
         FolderWidgetSize::large,
         FolderLayout::grid6x6,
         32,
         {364, 382},
         false,
         true,
         32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QuilloModel folder = folderWith(36);
        folder.setLayout(row.layout, row.size);
        ASSERT_EQ(folder.layout(row.size), row.layout);
        // The slots are cut only after the layout is set and checked, so the view meets exactly
        // this count. With 32 slots a 6x6 grid has five full rows and a last row of two.
        folder.slots.resize(row.slotCount);

        // The list is shared because the cell lambda holds its captures by copy and is const when
        // called; through the pointer it can still append, and the test sees the result.
        auto built = std::make_shared<QList<QUuid>>();
        const auto cell = [&folder, built](int index, const SlotConfig& slot) {
            EXPECT_EQ(slot, folder.slots[index]);
            built->append(slot.id);
            return indexCell(index, slot);
        };
        const Node view = FolderGridView{folder, row.size, row.showNames, row.appliesMargin, cell}.body();
        const QList<ContentLayout::Item> shapes = shapesOf(view, row.offer);
        ASSERT_EQ(shapes.size(), row.shown);
        // The builder must run once per visible cell: a 4x2 grid of a folder with 36 slots builds
        // 8 cells, not 36.
        EXPECT_EQ(built->size(), row.shown);

        // The metrics supply the sizes here, so this test pins the placement of cells and not the
        // sizes themselves.
        const FolderGridMetrics metrics(folder, row.size, row.offer, row.showNames, row.appliesMargin);
        const double left = (row.offer.width() - metrics.gridWidth) / 2;
        const double top = (row.offer.height() - metrics.gridHeight) / 2;
        const int columns = row.layout.columns();
        for (int i = 0; i < row.shown; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shapes[i].color.red(), i + 1);
            // Index modulo columns gives the column and index divided by columns the row. In the
            // 6x6 case index 31 lands in column 1 of row 5, so a short last row starts at the left
            // edge and is not centred.
            const QRectF expected(left + (i % columns) * (metrics.iconSize + metrics.spacing),
                                  top + (i / columns) * (metrics.iconSize + metrics.labelHeight + metrics.spacing),
                                  metrics.iconSize, metrics.iconSize + metrics.labelHeight);
            EXPECT_NEAR(shapes[i].rect.x(), expected.x(), 1e-6);
            EXPECT_NEAR(shapes[i].rect.y(), expected.y(), 1e-6);
            EXPECT_NEAR(shapes[i].rect.width(), expected.width(), 1e-6);
            EXPECT_NEAR(shapes[i].rect.height(), expected.height(), 1e-6);
        }
    }
}

TEST(FolderGridViewLayoutTest, CellsSeeTheGridsValues)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // The handed ratio is the stored one brought into range: 0.5 comes out as 0.36, -1 as 0, and a
    // NaN as 0.24, while 0.24 and 0.1 pass unchanged.
    const struct {
        double cornerRatio;
        bool showNames;
        double handedRatio;
    } rows[] = {
        {0.24, true, 0.24}, {0.5, false, 0.36}, {-1, true, 0}, {notANumber, true, 0.24}, {0.1, true, 0.1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cornerRatio << " names " << row.showNames);
        QuilloModel folder = folderWith(36);
        folder.iconCornerRatio = row.cornerRatio;
        auto seen = std::make_shared<QList<Environment>>();
        // The reader notes the environment that reaches its place in the tree and draws nothing.
        // The list therefore fills while the tree is laid out, which is why the layout below is
        // built and its result dropped.
        const auto cell = [seen](int, const SlotConfig&) -> Node {
            return EnvironmentReader{[seen](const Environment& environment) -> Node {
                seen->append(environment);
                return Clear{};
            }};
        };
        const Node view = FolderGridView{folder, FolderWidgetSize::small, row.showNames, true, cell}.body();
        (void)ContentLayout(view, {170, 170}, Environment{});

        const FolderGridMetrics metrics(folder, FolderWidgetSize::small, {170, 170}, row.showNames, true);
        // Nine entries for the nine cells of the default 3x3 layout, so an empty list cannot let
        // the loop pass unchecked.
        ASSERT_EQ(seen->size(), 9);
        for (const Environment& environment : *seen) {
            EXPECT_DOUBLE_EQ(environment.value<SlotEnvironment::IconSize>(), metrics.iconSize);
            EXPECT_DOUBLE_EQ(environment.value<SlotEnvironment::LabelHeight>(), metrics.labelHeight);
            EXPECT_DOUBLE_EQ(environment.value<SlotEnvironment::IconCornerRatio>(), row.handedRatio);
        }
    }
}

TEST_F(FolderGridViewTest, StandardCellsFillTheReservedFramesAndNothingElseIsDrawn)
{
    QuilloModel folder = folderWith(36);
    folder.slots[0].displayName = QStringLiteral("微信");
    folder.slots[0].symbolName = QStringLiteral("message.fill");
    const Node view = FolderGridView{
        folder, FolderWidgetSize::small, true, true, [](int, const SlotConfig& slot) {
            return StandardSlotCell{slot, true}.body();
        }}.body();
    // 170 × 170, 3x3 with names: icons 26, labels 16, spacing 10, grid 98 × 146.
    const ContentLayout layout(view, {170, 170}, Environment{});
    QList<ContentLayout::Item> icons;
    QList<ContentLayout::Item> names;
    for (const ContentLayout::Item& item : layout.items()) {
        if (item.kind == ContentLayout::Item::Kind::shape)
            icons << item;
        if (item.kind == ContentLayout::Item::Kind::text)
            names << item;
    }
    ASSERT_EQ(icons.size(), 9);
    ASSERT_EQ(names.size(), 9);
    // The grid starts at (170 - 98) / 2 = 36 and (170 - 146) / 2 = 12. Index 4 is column 1, row 1:
    // 36 + 26 + 10 = 72 across and 12 + 26 + 16 + 10 = 64 down.
    EXPECT_EQ(icons[0].rect, QRectF(36, 12, 26, 26));
    EXPECT_EQ(icons[4].rect, QRectF(72, 64, 26, 26));
    EXPECT_EQ(names[0].text, QStringLiteral("微信"));
    // A slot without a display name still gets a label, with this placeholder text.
    EXPECT_EQ(names[1].text, QStringLiteral("未命名"));
    EXPECT_NEAR(names[0].pointSize, 11, 1e-9);
    // The label strip begins where the icon ends, at 12 + 26 = 38. Only the centre of the text is
    // checked, since its width depends on the font.
    EXPECT_TRUE(QRectF(36, 38, 26, 16).contains(names[0].rect.center()));
    EXPECT_FALSE(icons[0].dashed);
    EXPECT_TRUE(icons[1].dashed);

    // No background: the margin and the gaps between cells stay transparent.
    Environment doubled;
    doubled.displayScale = 2;
    const QImage picture = ContentLayout(view, {170, 170}, doubled).render();
    // Points are doubled because the picture has two pixels per point. (67, 20) lies in the gap
    // between the first two columns, 62 to 72, and (85, 59) between the first two rows, 54 to 64;
    // the others lie in the outer margin.
    for (QPoint point : {QPoint(5, 5), QPoint(20, 85), QPoint(67, 20), QPoint(85, 59), QPoint(165, 165)})
        EXPECT_EQ(picture.pixelColor(point * 2).alpha(), 0) << point.x() << "," << point.y();
    // The centre of the first icon, 36 + 13 and 12 + 13, must have ink; otherwise an empty picture
    // would pass the checks above.
    EXPECT_GT(picture.pixelColor(QPoint(49, 25) * 2).alpha(), 0);
}

TEST_F(FolderGridViewTest, NothingOfferedDrawsNothingVisible)
{
    const QuilloModel folder = folderWith(36);
    const Node view = FolderGridView{
        folder, FolderWidgetSize::small, true, true, [](int, const SlotConfig& slot) {
            return StandardSlotCell{slot, true}.body();
        }}.body();
    // Zero and negative sizes are tried on both axes and on one axis alone, because a single
    // usable side must not let anything through.
    for (QSizeF offer : {QSizeF(0, 0), QSizeF(-40, -40), QSizeF(0, 120), QSizeF(120, -1)}) {
        SCOPED_TRACE(testing::Message() << offer.width() << " x " << offer.height());
        // Drawn into a canvas larger than the offer, nothing shows anywhere.
        const Node canvas =
            Node(Clear{}).frame(60, 60).overlay(view.frame(offer.width(), offer.height()), Alignment::center);
        Environment doubled;
        doubled.displayScale = 2;
        const QImage picture = ContentLayout(canvas, {60, 60}, doubled).render();
        bool inked = false;
        for (int y = 0; y < picture.height() && !inked; ++y)
            for (int x = 0; x < picture.width() && !inked; ++x)
                inked = qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_FALSE(inked);
    }
}
