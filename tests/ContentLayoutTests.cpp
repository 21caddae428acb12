/*
 * Lays out small trees of nodes and checks the drawn items, buttons, accessibility elements and
 * pixels that come out. Helpers build the trees from boxes of known size and from fillers, whose
 * rect reveals the size they were offered. A ContentLayout is made from a root, a size and an
 * environment; the tests then query it directly, or render it and probe the image. Layout checks
 * work in points, pixel checks in device pixels, so at scale 2 a point coordinate doubles. The
 * sprite tests count drawings through the debug log, and their results depend on which earlier
 * layouts are still alive.
 */
#include "ContentLayout.h"
#include "RowName.h"

#include <QLoggingCategory>
#include <QPainter>

#include <atomic>
#include <cstring>

#include <gtest/gtest.h>

using namespace Content;

// Readable failures for the rects compared below.
void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

// Has to stay in the global namespace, where QSizeF lives: GoogleTest finds PrintTo by
// argument-dependent lookup, which would not see it inside the unnamed namespace below.
void PrintTo(const QSizeF& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

namespace {

// A solid box of a fixed size, drawn as one shape item.
Node box(double width, double height)
{
    // The shape has no size of its own, so the frame alone decides the item's rect. Tests can then
    // work out positions by plain arithmetic.
    return Node(Shape{0, Style::fixed(Qt::red), std::nullopt}).frame(width, height);
}

// A shape filling whatever it is offered.
Node filler()
{
    // Laid over another node, it adds one more item whose rect equals that node's size. This is
    // how the tests see sizes of containers, which draw nothing themselves.
    return Shape{0, Style::fixed(Qt::blue), std::nullopt};
}

QList<QRectF> itemRects(const ContentLayout& layout)
{
    QList<QRectF> rects;
    for (const ContentLayout::Item& item : layout.items())
        rects.append(item.rect);
    return rects;
}

// Flattens the rects to one line for the failure message, with width and height after the
// position, so actual values can be compared with a table row by eye.
std::string describe(const QList<QRectF>& rects)
{
    std::string text;
    for (const QRectF& rect : rects)
        text += QStringLiteral("(%1,%2 %3×%4) ")
                    .arg(rect.x())
                    .arg(rect.y())
                    .arg(rect.width())
                    .arg(rect.height())
                    .toStdString();
    return text;
}

// One row of the placement table: laying out `root` in `size` must give exactly `rects`. An extra,
// missing or reordered item fails the row just as a wrong position does.
struct LayoutCase {
    const char* name;
    Node root;
    QSizeF size;
    QList<QRectF> rects; // of the drawn items, in painting order
};

class ContentLayoutPlacement : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ContentLayoutPlacement, ItemRects)
{
    const LayoutCase& c = GetParam();
    // The empty environment means defaults throughout; no placement row depends on colours or
    // scale.
    const ContentLayout layout(c.root, c.size, {});
    EXPECT_EQ(itemRects(layout), c.rects) << c.name << ": " << describe(itemRects(layout));
}

// Gives the table a Node instead of a VStack, so that modifiers such as overlay() can be chained
// onto the result.
Node stack(HorizontalAlignment alignment, double spacing, QList<Node> children)
{
    return VStack{alignment, spacing, std::move(children)};
}

// The grid's own size shows as the filler laid over it.
Node grid()
{
    // Spacing is 2 between columns and 3 between rows. Columns are as wide as their widest cell
    // (10 and 20), rows as high as their highest (10 and 30), so the grid measures 10 + 2 + 20 =
    // 32 by 10 + 3 + 30 = 43. Cells are centred: the 20 × 4 box sits at y = (10 - 4) / 2 = 3, the
    // 6 × 30 box at x = (10 - 6) / 2 = 2. The second row has one cell fewer, which is allowed.
    return Node(Grid{2, 3, {{box(10, 10), box(20, 4)}, {box(6, 30)}}}).overlay(filler(), Alignment::center);
}

// Expected rects follow from the sizes. Centred in a stack 20 wide, a box of 10 starts at (20 -
// 10) / 2 = 5; trailing, at 10. A filling frame in a stack spans the 50 offered but stays 10 high,
// so the next box starts at y = 10 and x = (50 - 6) / 2 = 22. A frame with only a width takes its
// height from the child. Padding of 5 adds 10 to each dimension outside and takes 10 from the
// proposal inside. Nodes without a child take no room: the box after them still lands at y = 0.
INSTANTIATE_TEST_SUITE_P(
    Trees, ContentLayoutPlacement,
    ::testing::Values(
        LayoutCase{"stack leading with spacing",
                   stack(HorizontalAlignment::leading, 4, {box(10, 5), box(20, 6)}),
                   {100, 100},
                   {{0, 0, 10, 5}, {0, 9, 20, 6}}},
        LayoutCase{"stack centre",
                   stack(HorizontalAlignment::center, 0, {box(10, 5), box(20, 6)}),
                   {100, 100},
                   {{5, 0, 10, 5}, {0, 5, 20, 6}}},
        LayoutCase{
            "stack trailing, its width the widest child's",
            stack(HorizontalAlignment::trailing, 1, {box(10, 5), box(20, 6)}).overlay(filler(), Alignment::center),
            {100, 100},
            {{10, 0, 10, 5}, {0, 6, 20, 6}, {0, 0, 20, 12}}},
        LayoutCase{"filling frame in a stack takes the width, keeps the child's height",
                   stack(HorizontalAlignment::center, 0, {box(10, 10).frameFilling(Alignment::leading), box(6, 6)}),
                   {50, 30},
                   {{0, 0, 10, 10}, {22, 10, 6, 6}}},
        LayoutCase{"filling frame takes the whole proposal", filler().frameFilling(), {50, 30}, {{0, 0, 50, 30}}},
        LayoutCase{"fixed frame replaces the proposal", filler().frame(12, 7), {50, 30}, {{0, 0, 12, 7}}},
        LayoutCase{"frame with only a width",
                   Node(Frame{20, std::nullopt, false, false, Alignment::center, std::make_shared<Node>(box(8, 8))}),
                   {50, 30},
                   {{6, 0, 8, 8}}},
        LayoutCase{"padding insets the child",
                   box(10, 10).padding(5).overlay(filler(), Alignment::center),
                   {100, 100},
                   {{5, 5, 10, 10}, {0, 0, 20, 20}}},
        LayoutCase{"padding shrinks the proposal", filler().padding(5), {30, 20}, {{5, 5, 20, 10}}},
        LayoutCase{"overlay at bottom trailing",
                   box(40, 30).overlay(box(10, 6), Alignment::bottomTrailing),
                   {100, 100},
                   {{0, 0, 40, 30}, {30, 24, 10, 6}}},
        LayoutCase{"overlay is offered the base's size",
                   box(40, 30).overlay(filler(), Alignment::topLeading),
                   {100, 100},
                   {{0, 0, 40, 30}, {0, 0, 40, 30}}},
        LayoutCase{"grid with a short row and spacings",
                   grid(),
                   {100, 100},
                   {{0, 0, 10, 10}, {12, 3, 20, 4}, {2, 13, 6, 30}, {0, 0, 32, 43}}},
        LayoutCase{
            "wrappers take their child's size",
            box(10, 10)
                .button({QStringLiteral("T"), {}})
                .accessibilityLabel(QStringLiteral("标签"))
                .renderingMode(RenderingMode::Kind::fullColor)
                .environment([](Environment&) {})
                .overlay(filler(), Alignment::center),
            {100, 100},
            {{0, 0, 10, 10}, {0, 0, 10, 10}}},
        LayoutCase{"missing children draw nothing",
                   stack(HorizontalAlignment::leading, 0,
                         {Frame{}, Padding{}, Overlay{}, Button{}, Accessibility{}, RenderingMode{},
                          EnvironmentChange{}, EnvironmentReader{}, GeometryReader{}, box(4, 4)}),
                   {100, 100},
                   {{0, 0, 4, 4}}},
        LayoutCase{"clear shapes draw nothing",
                   Node(Shape{8, Style::clear(), std::nullopt}).overlay(Shape{}, Alignment::center),
                   {10, 10},
                   {}}),
    RowNamed{});

// Frame alignments, for a 10 × 10 box in a 40 × 20 frame.
struct AlignmentCase {
    const char* name;
    Alignment alignment;
    // The child's expected top-left corner, in the coordinates of the frame, which itself starts
    // at 0,0.
    QPointF origin;
};

class ContentLayoutFrameAlignment : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(ContentLayoutFrameAlignment, PlacesChild)
{
    // The layout is larger than the frame on purpose: if the child were aligned in the 100 × 100
    // offered instead of the 40 × 20 frame, the origins would differ.
    const ContentLayout layout(box(10, 10).frame(40, 20, GetParam().alignment), {100, 100}, {});
    // Must be fatal, since the next line indexes the first item.
    ASSERT_EQ(layout.items().size(), 1);
    EXPECT_EQ(layout.items()[0].rect, QRectF(GetParam().origin, QSizeF(10, 10))) << int(GetParam().alignment);
}

// The room left over is 40 - 10 = 30 across and 20 - 10 = 10 down. Leading and top use none of it,
// centre uses half (15 and 5), trailing and bottom use all of it.
INSTANTIATE_TEST_SUITE_P(All, ContentLayoutFrameAlignment,
                         ::testing::Values(AlignmentCase{"center", Alignment::center, {15, 5}},
                                           AlignmentCase{"leading", Alignment::leading, {0, 5}},
                                           AlignmentCase{"trailing", Alignment::trailing, {30, 5}},
                                           AlignmentCase{"top", Alignment::top, {15, 0}},
                                           AlignmentCase{"bottom", Alignment::bottom, {15, 10}},
                                           AlignmentCase{"topLeading", Alignment::topLeading, {0, 0}},
                                           AlignmentCase{"topTrailing", Alignment::topTrailing, {30, 0}},
                                           AlignmentCase{"bottomLeading", Alignment::bottomLeading, {0, 10}},
                                           AlignmentCase{"bottomTrailing", Alignment::bottomTrailing, {30, 10}}),
                         RowNamed{});

// ---- Text

ContentLayout::Item layOutText(const Text& text, double width)
{
    // Passing qInf() as the width leaves the text unconstrained, which gives its ideal size; a
    // finite width makes it shrink or elide.
    const ContentLayout layout(text, {width, 100}, {});
    EXPECT_EQ(layout.items().size(), 1);
    // value(0) yields a default item when the list is empty. The check above is not fatal, because
    // a function that returns a value cannot use ASSERT, so indexing here could run out of range.
    return layout.items().value(0);
}

// A 20 pt line mixing Chinese and Latin characters. The factor is the smallest scale the text may
// shrink to, with 1 forbidding any shrinking.
Text label(double minimumScaleFactor)
{
    return Text{QStringLiteral("桌面文件夹 Widget"),
                20,
                Weight::regular,
                Style::primary(),
                minimumScaleFactor,
                Qt::AlignHCenter};
}

TEST(ContentLayoutText, IdealSizeIsTheWidestLineTimesTheLines)
{
    const ContentLayout::Item one = layOutText(label(1), qInf());
    Text twoLines = label(1);
    // The added first line is shorter than the second, so the width must stay that of the single
    // line while the height doubles.
    twoLines.text = QStringLiteral("短\n") + twoLines.text;
    const ContentLayout::Item two = layOutText(twoLines, qInf());

    // The five Chinese characters are about as wide as the point size, 100 in total, and the Latin
    // word comes on top. The bounds are loose because exact metrics depend on the installed font.
    EXPECT_GT(one.rect.width(), 20 * 5);
    EXPECT_GT(one.rect.height(), 20);
    EXPECT_DOUBLE_EQ(one.pointSize, 20);
    EXPECT_DOUBLE_EQ(two.rect.width(), one.rect.width());
    EXPECT_DOUBLE_EQ(two.rect.height(), 2 * one.rect.height());
    EXPECT_EQ(two.text, twoLines.text);
}

struct ShrinkCase {
    const char* name;
    double minimumScaleFactor;
    // Relative to the measured ideal width instead of in points, so the rows hold whatever font
    // the machine supplies.
    double offeredShare; // of the ideal width
    double scale;        // expected
    bool elided;
};

class ContentLayoutTextShrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ContentLayoutTextShrink, ShrinksThenElides)
{
    const ShrinkCase& c = GetParam();
    // Measured first, with the same factor and no width limit, as the base for the expected width
    // and height.
    const ContentLayout::Item ideal = layOutText(label(c.minimumScaleFactor), qInf());
    const double offered = ideal.rect.width() * c.offeredShare;
    const ContentLayout::Item item = layOutText(label(c.minimumScaleFactor), offered);

    EXPECT_NEAR(item.pointSize, 20 * c.scale, 1e-9) << c.name;
    // The scaled text or the offer, whichever is narrower. With a share of 0.4 and a minimum of
    // 0.6, the text would still need 0.6 of the ideal width, so the elided item is held to the 0.4
    // offered.
    EXPECT_NEAR(item.rect.width(), std::min(ideal.rect.width() * c.scale, offered), 1e-9) << c.name;
    EXPECT_NEAR(item.rect.height(), ideal.rect.height() * c.scale, 1e-9) << c.name;
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_EQ(item.text.endsWith(QChar(0x2026)), c.elided) << c.name << ": " << item.text.toStdString();
    // Text that merely shrinks must keep each character; only elision may change the string.
    EXPECT_EQ(item.text == label(1).text, !c.elided) << c.name;
}

// With a minimum of 0.6, an offer of 0.8 gives 16 pt and an offer of 0.6 gives 12 pt, the limit,
// which still fits whole. At 0.4 the size stays at 12 pt and the end is cut. With a minimum of 1,
// an offer of 0.7 elides at the full 20 pt.
INSTANTIATE_TEST_SUITE_P(Widths, ContentLayoutTextShrink,
                         ::testing::Values(ShrinkCase{"fits", 0.6, 1.5, 1, false},
                                           ShrinkCase{"shrinks to the width", 0.6, 0.8, 0.8, false},
                                           ShrinkCase{"shrinks down to the minimum", 0.6, 0.6, 0.6, false},
                                           ShrinkCase{"elides below the minimum", 0.6, 0.4, 0.6, true},
                                           ShrinkCase{"no shrinking allowed", 1, 0.7, 1, true}),
                         RowNamed{});

// ---- Environment and readers

// A value of a view's own, as the folder grid hands its cells their icon size.
struct BoxSize {
    using Value = double;
    // What a reader gets where no enclosing node has set a value.
    static constexpr Value defaultValue = 52;
};

TEST(ContentLayoutEnvironment, ChangeReachesReadersInsideOnly)
{
    // Turns the value it reads into a box size, so the item rects show which value reached which
    // reader.
    const auto sized = [](const Environment& environment) {
        return box(environment.value<BoxSize>(), environment.value<BoxSize>());
    };
    // The same reader appears twice, but only the first is wrapped in the change. The second must
    // still see 52, which proves that the change does not leak to later siblings.
    const Node root =
        VStack{HorizontalAlignment::leading,
               0,
               {Node(EnvironmentReader{sized}).environment([](Environment& e) { e.setValue<BoxSize>(30); }),
                EnvironmentReader{sized}}};
    const ContentLayout layout(root, {200, 200}, {});
    EXPECT_EQ(itemRects(layout), (QList<QRectF>{{0, 0, 30, 30}, {0, 30, 52, 52}}));
}

TEST(ContentLayoutEnvironment, ColorSchemeResolvesStyles)
{
    const Node root = VStack{HorizontalAlignment::center,
                             0,
                             {Symbol{QStringLiteral("folder.fill"), 20, Weight::regular, Style::primary()},
                              Node(Shape{4, Style::secondary(), std::nullopt}).frame(10, 10)}};
    Environment dark;
    dark.colorScheme = ColorScheme::dark;
    // Both layouts share one tree and differ only in the environment. The items hold final
    // colours, so styles are resolved during layout and a change of scheme needs a new layout.
    const ContentLayout light(root, {100, 100}, {});
    const ContentLayout darkLayout(root, {100, 100}, dark);
    ASSERT_EQ(darkLayout.items().size(), 2);
    EXPECT_EQ(light.items()[0].color, QColor(Qt::black));
    EXPECT_EQ(darkLayout.items()[0].color, QColor(Qt::white));
    EXPECT_EQ(darkLayout.items()[1].color, Style::secondary().resolved(ColorScheme::dark));
    EXPECT_NE(light.items()[1].color, darkLayout.items()[1].color);
}

TEST(ContentLayoutEnvironment, GeometryReaderGetsTheOfferedSize)
{
    // Filled by the readers as they are called. The comparison below is exact, so it also demands
    // one call per reader, in tree order.
    QList<QSizeF> offered;
    const auto reader = [&offered](QSizeF size, const Environment& environment) {
        offered.append(size);
        EXPECT_EQ(environment.widgetFamily, WidgetFamily::systemMedium);
        return filler();
    };
    const Node root = VStack{HorizontalAlignment::leading,
                             0,
                             {Node(GeometryReader{reader}).frame(40, 25), GeometryReader{reader},
                              Node(GeometryReader{reader}).frame(-5, 10)}};
    Environment environment;
    environment.widgetFamily = WidgetFamily::systemMedium;
    // The offered sizes are checked before the items are asked for, so the readers have to run
    // while the layout is constructed.
    const ContentLayout layout(root, {120, 90}, environment);
    // The second is offered the stack's width and an open height; a
    // negative width counts as none.
    EXPECT_EQ(offered, (QList<QSizeF>{{40, 25}, {120, 0}, {0, 10}}));
    // The filler takes what its reader was offered, and an open height arrives as 0. The second
    // item is therefore 120 × 0, and the third starts at the same y = 25. Items without area still
    // stay in the list.
    EXPECT_EQ(itemRects(layout), (QList<QRectF>{{0, 0, 40, 25}, {0, 25, 120, 0}, {0, 25, 0, 10}}));
}

// ---- Buttons

IntentValue intent(const char* type)
{
    // Repeats the type as the `id` parameter, so that intents made from different names differ in
    // both parts and a hit can be compared as a whole.
    return {QString::fromLatin1(type), {{QStringLiteral("id"), QString::fromLatin1(type)}}};
}

TEST(ContentLayoutHitTest, InnermostAndTopmostButtonWins)
{
    // An outer 100 × 100 button holding an inner one at its bottom-right, and
    // two overlapping siblings: the lower painted over the upper.
    const Node outer =
        box(100, 100).overlay(box(20, 20).button(intent("inner")), Alignment::bottomTrailing).button(intent("outer"));
    // The spacing of -10 makes the children overlap. The outer button covers y 0 to 100, with the
    // inner one from 80,80 to 100,100; the upper box covers y 90 to 120 and the lower one 110 to
    // 140, both 50 wide.
    const Node root = VStack{HorizontalAlignment::leading,
                             -10,
                             {outer, box(50, 30).button(intent("upper")), box(50, 30).button(intent("lower"))}};
    const ContentLayout layout(root, {200, 300}, {});

    // At 10,115 both small boxes match and the later one wins. 90,80 lies on the inner button's
    // top edge, which counts as inside. 60,115 is below the outer button and to the right of the
    // small ones, so nothing is hit.
    const struct {
        QPointF point;
        std::optional<const char*> type;
    } cases[] = {
        {{10, 10}, "outer"},  {{90, 80}, "inner"},  {{95, 95}, "inner"},       {{10, 100}, "upper"},
        {{10, 115}, "lower"}, {{10, 130}, "lower"}, {{60, 115}, std::nullopt}, {{150, 10}, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<IntentValue> hit = layout.hitTest(c.point);
        // Fatal on a mismatch: past this point a hit guarantees that `c.type` holds a value to
        // dereference.
        ASSERT_EQ(hit.has_value(), c.type.has_value()) << c.point.x() << "," << c.point.y();
        if (hit) {
            EXPECT_EQ(*hit, intent(*c.type)) << c.point.x() << "," << c.point.y();
        }
    }
    EXPECT_EQ(layout.buttons().size(), 4);
}

// ---- Accessibility

Node text(const char* value)
{
    return Text{QString::fromUtf8(value), 12, Weight::regular, Style::primary(), 1, Qt::AlignHCenter};
}

// The expected list has four elements for eight children. A hidden node drops its whole subtree, a
// label replaces everything inside its node, and a button joins its texts with a space while a
// symbol adds nothing. In the last button the label of a descendant wins over the plain text
// beside it. A bare symbol and a bare box yield no element.
TEST(ContentLayoutAccessibility, ElementsInTreeOrder)
{
    const Node symbol = Symbol{QStringLiteral("house.fill"), 20, Weight::regular, Style::primary()};
    const Node root =
        VStack{HorizontalAlignment::leading,
               0,
               {
                   text("标题"),
                   Node(VStack{HorizontalAlignment::center, 0, {text("看不见"), box(10, 10).button(intent("hidden"))}})
                       .accessibilityHidden(),
                   Node(VStack{HorizontalAlignment::center, 0, {text("内部"), symbol}})
                       .accessibilityLabel(QStringLiteral("组合")),
                   Node(VStack{HorizontalAlignment::center, 0, {symbol, text("打开"), text("文件夹")}})
                       .button(intent("texts")),
                   Node(VStack{HorizontalAlignment::center,
                               0,
                               {text("旧名"), text("x").accessibilityLabel(QStringLiteral("标签"))}})
                       .button(intent("labelled")),
                   symbol,
                   box(10, 10),
               }};
    const ContentLayout layout(root, {300, 600}, {});

    const QList<ContentLayout::AccessibilityElement>& elements = layout.accessibilityElements();
    const QList<std::pair<QString, bool>> expected{{QStringLiteral("标题"), false},
                                                   {QStringLiteral("组合"), false},
                                                   {QStringLiteral("打开 文件夹"), true},
                                                   {QStringLiteral("标签"), true}};
    ASSERT_EQ(elements.size(), expected.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].label, expected[i].first) << i;
        EXPECT_EQ(elements[i].isButton, expected[i].second) << i;
    }
    // An element covers its node: the button of texts spans its stack.
    EXPECT_EQ(elements[2].rect, layout.buttons()[1].rect);
    EXPECT_GT(elements[2].rect.height(), 20);
}

// ---- Rendering

Environment atScale(double scale)
{
    Environment environment;
    // Device pixels per point; the other fields keep their defaults.
    environment.displayScale = scale;
    return environment;
}

QColor pixel(const QImage& image, int x, int y)
{
    // Coordinates are device pixels of the image. QImage ignores its device pixel ratio here, so
    // callers multiply points by the scale themselves.
    return image.pixelColor(x, y);
}

// Counts the visible pixels, expecting them all inside `inside`.
int paintedPixels(const QImage& image, const QRect& inside)
{
    // An empty `inside` contains no point, so passing {} makes any visible pixel a failure.
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (pixel(image, x, y).alpha() > 0) {
                EXPECT_TRUE(inside.contains(x, y)) << x << "," << y;
                ++count;
            }
        }
    }
    return count;
}

TEST(ContentLayoutRender, ImageHasTheDeviceSize)
{
    // 10.5 × 2 gives 21 pixels. Below, 10.25 × 2 = 20.5 also has to become 21, so that a
    // fractional size does not lose its last column.
    const QImage image = ContentLayout(filler(), {10.5, 20}, atScale(2)).render();
    EXPECT_EQ(image.size(), QSize(21, 40));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2);

    const QImage empty = ContentLayout(Node(), {10.25, 3}, atScale(2)).render();
    EXPECT_EQ(empty.size(), QSize(21, 6));
    // A new QImage has undefined contents, so even a layout without items must clear it.
    EXPECT_EQ(pixel(empty, 10, 3).alpha(), 0);
}

TEST(ContentLayoutRender, FilledContinuousRect)
{
    const Node shape = Shape{10, Style::fixed(QColor(0, 0, 255)), std::nullopt};
    const QImage image = ContentLayout(shape, {40, 40}, atScale(2)).render();
    // The image is 80 × 80 pixels with a corner radius of 20. The centre and the middle of the top
    // edge are filled, while pixels one step in from two opposite corners lie outside the curve.
    EXPECT_EQ(pixel(image, 40, 40), QColor(0, 0, 255));
    EXPECT_EQ(pixel(image, 1, 1).alpha(), 0);
    EXPECT_EQ(pixel(image, 78, 78).alpha(), 0);
    EXPECT_EQ(pixel(image, 40, 1), QColor(0, 0, 255));
}

// Shapes and pictures are drawn once and copied after that; the copy must
// land where a direct drawing would, on any device, twice in a row.
TEST(ContentLayoutRender, RepeatedShapesLandInPlaceOnEveryDevice)
{
    const Node square = Node(Shape{4, Style::fixed(QColor(255, 255, 0)), std::nullopt}).frame(10, 10);
    // In pixels the first square covers 0 to 20, the gap 20 to 30 and the second square 30 to 50,
    // where the grid ends. The probes below are taken from these ranges.
    const Node content = Node(Grid{5, 5, {{square, square}, {square, square}}}).frame(40, 40, Alignment::topLeading);
    const ContentLayout layout(content, {40, 40}, atScale(2));
    const QImage rendered = layout.render();

    QImage withRatio(80, 80, QImage::Format_ARGB32_Premultiplied);
    withRatio.setDevicePixelRatio(2);
    withRatio.fill(Qt::transparent);
    {
        // The braces end the painter before the image is read; a QImage should not be read or
        // copied while a painter is active on it.
        QPainter painter(&withRatio); // scales by the ratio on its own
        layout.paint(painter);
    }
    // The last entry renders the same layout a second time, when its shapes have already been
    // drawn.
    for (const QImage& image : {rendered, withRatio, layout.render()}) {
        EXPECT_EQ(pixel(image, 10, 10), QColor(255, 255, 0)); // inside the first square
        EXPECT_EQ(pixel(image, 40, 10), QColor(255, 255, 0)); // inside the second
        EXPECT_EQ(pixel(image, 25, 10).alpha(), 0);           // the spacing between them
        EXPECT_EQ(pixel(image, 70, 70).alpha(), 0);           // outside the grid
    }
}

TEST(ContentLayoutRender, DashedStrokeBorderLiesInsideWithGaps)
{
    // A 60 × 40 border, 4 wide, dashed 6 on 6 off, from the top-left corner.
    const Shape::Stroke stroke{Style::fixed(QColor(255, 0, 0)), 4, {6, 6}, 10};
    // Padding of 10 in 80 × 60 leaves the 60 × 40 shape, with its corner at 10,10.
    const Node root = Node(Shape{0, std::nullopt, stroke}).padding(10);
    const ContentLayout layout(root, {80, 60}, atScale(2));
    ASSERT_EQ(layout.items().size(), 1);
    EXPECT_TRUE(layout.items()[0].dashed);
    const QImage image = layout.render();

    // Along the top edge, 2 pt in: dashes on [12, 18) and [24, 30), gap between.
    const int row = 2 * 12;
    // The row runs through the middle of the border, which spans 10 to 14 pt. The probes at 15, 21
    // and 27 pt are the midpoints of a dash, a gap and the next dash, well away from antialiased
    // ends.
    EXPECT_EQ(pixel(image, 2 * 15, row), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, 2 * 21, row).alpha(), 0);
    EXPECT_EQ(pixel(image, 2 * 27, row), QColor(255, 0, 0));
    // The border's outer edge is the shape's bounds; no fill inside.
    EXPECT_EQ(pixel(image, 2 * 15, 2 * 10), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, 2 * 15, 2 * 10 - 1).alpha(), 0);
    EXPECT_EQ(pixel(image, 2 * 15, 2 * 14 + 1).alpha(), 0);
    EXPECT_EQ(pixel(image, 80, 60).alpha(), 0);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // The shape's bounds in pixels: 10, 10, 60 and 40 pt doubled. A stroke centred on the
            // outline would spill 2 pt past them.
            if (!QRect(20, 20, 120, 80).contains(x, y)) {
                ASSERT_EQ(pixel(image, x, y).alpha(), 0) << x << "," << y;
            }
        }
    }
}

TEST(ContentLayoutRender, BorderOfATinyShape)
{
    // Wider than half the shape, the border covers it; an empty shape shows nothing.
    const Shape::Stroke stroke{Style::fixed(QColor(255, 0, 0)), 6, {2, 2}, 10};
    const Node shape = Shape{2, std::nullopt, stroke};
    const QImage tiny = ContentLayout(shape.frame(4, 4), {4, 4}, atScale(2)).render();
    // The dashes are 2 on and 2 off, yet the centre must be solid: once the border covers the
    // shape, no gaps may show.
    EXPECT_EQ(pixel(tiny, 4, 4), QColor(255, 0, 0));
    EXPECT_EQ(pixel(tiny, 0, 0).alpha(), 0);

    for (const QSizeF size : {QSizeF(0, 0), QSizeF(0, 12), QSizeF(-4, -4)}) {
        // The clear base paints nothing but keeps the canvas at 12 × 12, so any visible pixel has
        // to come from the degenerate shape.
        const Node canvas =
            Node(Clear{}).frame(12, 12).overlay(shape.frame(size.width(), size.height()), Alignment::center);
        EXPECT_EQ(paintedPixels(ContentLayout(canvas, {12, 12}, atScale(2)).render(), {}), 0)
            << size.width() << "x" << size.height();
    }
}

TEST(ContentLayoutRender, WidePictureIsCroppedAroundItsCentre)
{
    // Thirds of red, green and blue; filling a square shows the green only.
    QImage picture(300, 100, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Each painter is a temporary that ends with its statement, so the next one can begin on the
    // same picture.
    QPainter(&picture).fillRect(0, 0, 100, 100, Qt::red);
    QPainter(&picture).fillRect(200, 0, 100, 100, Qt::blue);
    const Node root = Image{picture, 8};
    // Filling 40 × 40 scales the 300 × 100 picture by 0.4 to 120 × 40, and cropping 40 from each
    // side leaves exactly the green third. The probes close to the edges would show red or blue if
    // the crop were off by more than a little.
    const QImage image = ContentLayout(root, {40, 40}, atScale(2)).render();

    for (const QPoint point : {QPoint(1, 40), QPoint(40, 40), QPoint(78, 40), QPoint(40, 1)})
        EXPECT_EQ(pixel(image, point.x(), point.y()), QColor(Qt::green)) << point.x() << "," << point.y();
    EXPECT_EQ(pixel(image, 0, 0).alpha(), 0);
    EXPECT_EQ(pixel(image, 79, 79).alpha(), 0);
}

// Counts the sprites drawn anew while it lives, from their debug lines.
class SpriteCounter {
public:
    // Both hooks are plain function pointers, so the lambdas cannot capture and the state has to
    // be static. Use one counter at a time: a second one would reset the count and overwrite the
    // saved hooks.
    SpriteCounter()
    {
        s_count = 0;
        // Qt runs a new filter over the existing categories at once, inside this call and before
        // its result is assigned. The null check covers that first run.
        s_previousFilter = QLoggingCategory::installFilter([](QLoggingCategory* category) {
            if (s_previousFilter)
                s_previousFilter(category);
            if (std::strcmp(category->categoryName(), "quillo.sprites") == 0)
                category->setEnabled(QtDebugMsg, true);
        });
        s_previousHandler =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                // Messages of the sprite category are counted or swallowed here; others go on to
                // the previous handler. Counting relies on the message starting with exactly these
                // words.
                if (context.category && std::strcmp(context.category, "quillo.sprites") == 0)
                    s_count += message.startsWith(QLatin1String("drew sprite")) ? 1 : 0;
                else if (s_previousHandler)
                    s_previousHandler(type, context, message);
            });
    }
    ~SpriteCounter()
    {
        QLoggingCategory::installFilter(s_previousFilter);
        qInstallMessageHandler(s_previousHandler);
    }
    [[nodiscard]] int count() const { return s_count; }

private:
    // Atomic because Qt may call the message handler from whichever thread logs.
    static inline std::atomic<int> s_count = 0;
    static inline QtMessageHandler s_previousHandler = nullptr;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
};

// Distinct rounded pictures in rows, as a folder widget shows its icons.
Node iconRows(const QList<QImage>& icons)
{
    // Starts with one empty row so that last() is valid. A new row is added only when another icon
    // needs it, so 64 icons give eight full rows and no empty one at the end.
    QList<QList<Node>> rows(1);
    for (const QImage& icon : icons) {
        if (rows.last().size() == 8)
            rows.append(QList<Node>());
        rows.last().append(Node(Image{icon, 9}).frame(40, 40));
    }
    // Eight cells of 40 and seven gaps of 2 make 334, which fits the 336 that drawAll() offers.
    return Grid{2, 2, rows};
}

// What fifty folder widgets of 64 icons draw: more than any fixed bound of a
// few megabytes.
QList<QList<QImage>> manyWidgetsIcons()
{
    QList<QList<QImage>> widgets;
    for (int w = 0; w < 50; ++w) {
        QList<QImage> icons;
        for (int i = 0; i < 64; ++i) {
            QImage icon(60, 60, QImage::Format_ARGB32_Premultiplied);
            // The hue wraps at 360, so colours repeat among the 3,200 icons, but each icon is a
            // separate QImage. At 40 × 40 pixels and four bytes per pixel, their drawn forms come
            // to about 20 MB.
            icon.fill(QColor::fromHsv((w * 64 + i) % 360, 200, 200));
            icons.append(icon);
        }
        widgets.append(icons);
    }
    return widgets;
}

QList<ContentLayout> drawAll(const QList<QList<QImage>>& widgets)
{
    // Returned so that the caller decides how long the layouts count as shown; discarding the
    // result destroys them at once.
    QList<ContentLayout> shown;
    for (const QList<QImage>& icons : widgets) {
        shown.append(ContentLayout(iconRows(icons), {336, 336}, atScale(1)));
        (void)shown.last().render();
    }
    return shown;
}

TEST(ContentLayoutSprites, ShownPicturesStayCachedHoweverManyWidgets)
{
    const QList<QList<QImage>> widgets = manyWidgetsIcons();
    // Has to stay in scope although nothing reads it: these living layouts are what should keep
    // the sprites cached during the reload.
    const QList<ContentLayout> shown = drawAll(widgets);
    // A reload lays the same icons out again while the old layouts show.
    const SpriteCounter counter;
    // Uses the same QImages as the first round, not equal copies from a second manyWidgetsIcons()
    // call.
    const QList<ContentLayout> reloaded = drawAll(widgets);
    EXPECT_EQ(counter.count(), 0);
}

TEST(ContentLayoutSprites, PicturesNoLongerShownAreLetGo)
{
    // Keeps the pictures alive but not their layouts. After a second set of new pictures has been
    // drawn, some of the first must be drawn again.
    const QList<QList<QImage>> first = manyWidgetsIcons();
    (void)drawAll(first);
    (void)drawAll(manyWidgetsIcons());
    const SpriteCounter counter;
    (void)drawAll(first);
    // Also shows that the counter works: if the log text changed, the zero expected by the test
    // above would pass for no reason, but this would fail.
    EXPECT_GT(counter.count(), 0);
}

TEST(ContentLayoutRender, SymbolsDrawEvenWhenUnknown)
{
    for (const char* name : {"house.fill", "no.such.symbol"}) {
        const Node root = Node(Symbol{QString::fromLatin1(name), 20, Weight::regular, Style::primary()}).padding(5);
        const ContentLayout layout(root, {30, 30}, atScale(2));
        ASSERT_EQ(layout.items().size(), 1);
        // A symbol takes a square of its point size, and an unknown name gets the same room as a
        // known one.
        EXPECT_EQ(layout.items()[0].rect, QRectF(5, 5, 20, 20));
        EXPECT_GT(paintedPixels(layout.render(), QRect(10, 10, 40, 40)), 40) << name;
    }
}

TEST(ContentLayoutRender, TextDrawsInsideItsRect)
{
    const ContentLayout layout(Node(text("文件夹")).padding(4), {100, 40}, atScale(2));
    ASSERT_EQ(layout.items().size(), 1);
    const QRectF rect = layout.items()[0].rect;
    // Truncates the origin and rounds the size up, so partly covered pixels at the far edges still
    // count as inside.
    const QRect pixels(int(rect.x() * 2), int(rect.y() * 2), int(std::ceil(rect.width() * 2)),
                       int(std::ceil(rect.height() * 2)));
    EXPECT_GT(paintedPixels(layout.render(), pixels), 50);
}

// Names may hold emoji: they come from the colour emoji font, not as the
// empty boxes of a font without them.
TEST(ContentLayoutRender, EmojiDrawInColour)
{
    const ContentLayout layout(Node(text("😀🍎")).padding(4), {100, 40}, atScale(2));
    const QImage image = layout.render();
    int coloured = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor colour = pixel(image, x, y);
            // Adds 1 for a nearly opaque, strongly coloured pixel. The text style is primary,
            // black by default, so plain glyphs or empty boxes have no saturation and add nothing.
            coloured += colour.alpha() > 200 && colour.hsvSaturation() > 100 && colour.value() > 100;
        }
    EXPECT_GT(coloured, 50);
}

} // namespace
