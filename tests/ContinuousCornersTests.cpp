/*
 * Checks the outline built by ContinuousCorners::roundedRect without painting it. A table of
 * points tests which side of the outline each one falls on, and a separate test compares the
 * outline's bounding box with the rectangle it was built from. Together they pin down the corner
 * shape, the limit on oversized radii and the overall extent.
 */
#include "ContinuousCorners.h"
#include "RowName.h"

#include <gtest/gtest.h>

namespace {

// One row: a rectangle, a radius and a point whose side of the outline is known.
struct ContainsCase {
    const char* name;
    QRectF rect;
    // The radius asked for, which may be more than the rectangle has room for.
    double radius;
    QPointF point;
    bool inside;
};

class ContinuousCornersContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(ContinuousCornersContains, Outline)
{
    const ContainsCase& c = GetParam();
    // QPainterPath::contains tests the filled area, so a point in a cut corner counts as outside
    // although it lies within the rectangle.
    EXPECT_EQ(ContinuousCorners::roundedRect(c.rect, c.radius).contains(c.point), c.inside) << c.name;
}

// A 100 × 100 square with radius 20, unless the row says otherwise. A circular
// corner reaches the top edge at x = 20; the smooth one is still curving there
// and meets the edge only about 1.53 radii from the corner.
INSTANTIATE_TEST_SUITE_P(
    Points, ContinuousCornersContains,
    ::testing::Values(ContainsCase{"corner tip is cut", {0, 0, 100, 100}, 20, {1, 1}, false},
                      ContainsCase{"centre", {0, 0, 100, 100}, 20, {50, 50}, true},
                      ContainsCase{"still curving where an arc would end", {0, 0, 100, 100}, 20, {20, 0.1}, false},
                      ContainsCase{"straight edge beyond the corner", {0, 0, 100, 100}, 20, {32, 0.05}, true},
                      ContainsCase{"diagonal just inside", {0, 0, 100, 100}, 20, {6.5, 6.5}, true},
                      ContainsCase{"bottom-right corner tip is cut", {0, 0, 100, 100}, 20, {99, 99}, false},
                      ContainsCase{"bottom-left corner tip is cut", {0, 0, 100, 100}, 20, {1, 99}, false},
                      ContainsCase{"top-right corner tip is cut", {0, 0, 100, 100}, 20, {99, 1}, false},
                      ContainsCase{"offset rectangle keeps its corners", {10, 10, 50, 50}, 10, {11, 11}, false},
                      ContainsCase{"offset rectangle centre", {10, 10, 50, 50}, 10, {35, 35}, true},
                      ContainsCase{"zero radius keeps the corner", {0, 0, 100, 100}, 0, {0.5, 0.5}, true},
                      // Radius 50 on a 40-high capsule is limited to 20: round ends.
                      ContainsCase{"capsule end is a half circle, inside", {0, 0, 100, 40}, 50, {6.5, 7}, true},
                      ContainsCase{"capsule end is a half circle, outside", {0, 0, 100, 40}, 50, {3, 5}, false},
                      ContainsCase{"capsule middle of the end", {0, 0, 100, 40}, 50, {0.5, 20}, true}),
    RowNamed{});

TEST(ContinuousCorners, OutlineStaysWithinTheRectangle)
{
    // The rectangle is 50 high, so 35 and 100 exceed the largest possible radius of 25 and
    // exercise the limit; 0 gives plain corners.
    for (double radius : {0.0, 5.0, 20.0, 35.0, 100.0}) {
        const QRectF rect(3, 4, 80, 50);
        const QRectF bounds = ContinuousCorners::roundedRect(rect, radius).boundingRect();
        // The tiny margin absorbs floating-point rounding in the curve points. The width and
        // height checks then ensure that the outline also reaches all four sides and has not
        // merely shrunk inside them.
        EXPECT_TRUE(rect.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(bounds)) << radius;
        EXPECT_NEAR(bounds.width(), rect.width(), 1e-6) << radius;
        EXPECT_NEAR(bounds.height(), rect.height(), 1e-6) << radius;
    }
}

} // namespace
