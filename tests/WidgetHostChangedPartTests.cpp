/*
 * Checks that redrawing only the changed part of a widget gives the same picture as drawing all of
 * it. A grid of eight slots is laid out before and after a change, WidgetAppearance::changedArea
 * compares the two layouts, and the part it names is painted over the old picture and compared
 * with a whole new one. The remaining tests cover the ends of the range: no change, a change of
 * every slot, and layouts with different numbers of slots.
 */
#include "ContentLayout.h"
#include "WidgetAppearance.h"

#include <QHash>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Lets failed expectations print a rect as "x,y wxh". It is outside the namespaces because QRectF
// is too, and gtest finds it through its argument's namespace.
std::ostream& operator<<(std::ostream& stream, const QRectF& rect)
{
    return stream << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace {

using namespace Content;

constexpr int columns = 4;
constexpr double cell = 40;
constexpr double spacing = 6;

struct Slot {
    QString name;
    QImage icon; // else a symbol on the material
    double cornerRadius = 9;
};

// The same pixels for the same colour, as the decoded icons of unchanged files are.
QImage icon(QColor colour)
{
    // Copies of a cached QImage share its data and its cacheKey. Two images filled separately
    // would have different keys even with equal pixels, and unchanged slots would no longer hold
    // the same image before and after.
    static QHash<QRgb, QImage> made;
    QImage& image = made[colour.rgba()];
    if (image.isNull()) {
        image = QImage(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
    }
    return image;
}

// Two rows of four. Slots 2 and 5 get no icon (i % 3 == 2) and show the symbol instead; the others
// differ in hue by 40 degrees a step, so slot 3 has hue 120.
QList<Slot> slots()
{
    QList<Slot> result;
    for (int i = 0; i < 2 * columns; ++i)
        result.append(
            {QStringLiteral("应用 %1").arg(i + 1), i % 3 == 2 ? QImage() : icon(QColor::fromHsv(i * 40, 200, 220)), 9});
    return result;
}

// A slot gives a picture (image, or shape with a symbol over it) followed by its name. slotRect
// counts on that order and on there being nothing else but symbols.
Node slotNode(const Slot& slot)
{
    Node picture = slot.icon.isNull()
                       ? Node(Shape{slot.cornerRadius, Style::thinMaterial(), std::nullopt})
                             .overlay(Symbol{QStringLiteral("star.fill"), 14, Weight::semibold}, Alignment::center)
                       : Node(Image{slot.icon, slot.cornerRadius});
    return Node(VStack{HorizontalAlignment::center,
                       2,
                       {picture.frame(cell, cell),
                        Node(Text{slot.name, 10, Weight::regular, Style::primary(), 0.6}).frame(cell + spacing, 13)}});
}

Node grid(const QList<Slot>& all)
{
    Grid result{spacing, spacing, {}};
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (i % columns == 0)
            result.rows.append(QList<Node>());
        result.rows.last().append(slotNode(all[i]));
    }
    return Node(result).frameFilling().padding(10);
}

const QSizeF size(240, 150);

ContentLayout laidOut(const QList<Slot>& all, ColorScheme scheme, double scale)
{
    Environment environment;
    environment.displayScale = scale;
    environment.colorScheme = scheme;
    return ContentLayout(grid(all), size, environment);
}

struct Look {
    double scale;
    bool background;
    bool shadow;
};

QImage whole(const ContentLayout& layout, ColorScheme scheme, const Look& look)
{
    return WidgetAppearance::picture(layout, look.scale, scheme, look.background, look.shadow);
}

// The picture before with the changed part drawn over it, as the window shows it.
QImage patched(const QImage& before, const ContentLayout& after, ColorScheme scheme, const Look& look, QRect area)
{
    QImage result = before.copy();
    // The area is in layout units and the part is asked for in device pixels: at scale 2, an area
    // at (10, 12) of 40x20 becomes (20, 24) of 80x40.
    const QRect pixels(area.topLeft() * look.scale, area.size() * look.scale);
    QImage part = WidgetAppearance::picturePart(after, look.scale, scheme, look.background, look.shadow, pixels);
    // With a ratio of 1 on both images the painter copies pixel for pixel at device coordinates;
    // the real ratio is put back at the end.
    part.setDevicePixelRatio(1);
    result.setDevicePixelRatio(1);
    QPainter painter(&result);
    // Replaces the old pixels instead of blending with them. Otherwise a place that has become
    // transparent would keep what was drawn there before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(pixels.topLeft(), part);
    painter.end();
    result.setDevicePixelRatio(look.scale);
    return result;
}

// The rect of slot `index` in the layout: its picture and its name.
QRectF slotRect(const ContentLayout& layout, int index)
{
    QList<QRectF> leaves;
    for (const ContentLayout::Item& item : layout.items())
        if (item.kind != ContentLayout::Item::Kind::symbol)
            leaves.append(item.rect);
    // With the symbols left out each slot has two leaves, so slot 2 is leaves 4 and 5 whether it
    // shows an icon or a symbol.
    return leaves[2 * index] | leaves[2 * index + 1];
}

struct Change {
    const char* name;
    std::function<void(QList<Slot>&)> apply;
};

// Each change touches slot 1 except the last, which needs a slot without an icon and takes slot 2.
// The test picks the expected slot by that name, so renaming the entry means changing the test
// too.
const Change changes[] = {
    {"Name", [](QList<Slot>& all) { all[1].name = QStringLiteral("新的名字"); }},
    {"IconFile", [](QList<Slot>& all) { all[1].icon = icon(Qt::darkGreen); }},
    {"CornerRatio", [](QList<Slot>& all) { all[1].cornerRadius = 14; }},
    {"SymbolSlotsLook", [](QList<Slot>& all) { all[2].cornerRadius = 4; }},
};

const Look looks[] = {{1, false, true}, {2, false, true}, {1, true, false}, {2, false, false}, {3, true, false}};

class ChangedSlot : public testing::TestWithParam<std::tuple<Change, Look>> {};

TEST_P(ChangedSlot, IsDrawnAloneAndTheWindowShowsWhatAWholeDrawingWould)
{
    const auto& [change, look] = GetParam();
    QList<Slot> all = slots();
    const ContentLayout before = laidOut(all, ColorScheme::dark, look.scale);
    change.apply(all);
    const ContentLayout after = laidOut(all, ColorScheme::dark, look.scale);

    const std::optional<QRect> area = WidgetAppearance::changedArea(before, after);
    ASSERT_TRUE(area);
    ASSERT_FALSE(area->isEmpty());
    // The string_view makes this compare characters; two plain char pointers would compare
    // addresses.
    const int changed = change.name == std::string_view("SymbolSlotsLook") ? 2 : 1;
    EXPECT_TRUE(QRectF(*area).intersects(slotRect(after, changed))) << QRectF(*area) << slotRect(after, changed);
    for (int other = 0; other < all.size(); ++other)
        if (other != changed) {
            // The area may reach over a neighbour's edge, but holding its centre would mean the
            // neighbour is redrawn as well.
            EXPECT_FALSE(QRectF(*area).contains(slotRect(after, other).center())) << "slot " << other;
        }

    const QImage expected = whole(after, ColorScheme::dark, look);
    const QImage shown = patched(whole(before, ColorScheme::dark, look), after, ColorScheme::dark, look, *area);
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(WidgetHostChangedPart, ChangedSlot,
                         testing::Combine(testing::ValuesIn(changes), testing::ValuesIn(looks)), [](const auto& test) {
                             // The name tells looks apart by scale and by background or shadow,
                             // background first. A look with both would get the same name as one
                             // with background only, and gtest needs unique names.
                             const Look& look = std::get<1>(test.param);
                             return std::string(std::get<0>(test.param).name) + "At" + std::to_string(int(look.scale)) +
                                    (look.background ? "OnBackground"
                                     : look.shadow   ? "WithShadow"
                                                     : "Bare");
                         });

// The answer here is a rect that is present but empty. A missing rect means something else: the
// layouts cannot be matched, as in the last test.
TEST(WidgetHostChangedPart, NothingChangedDrawsNothing)
{
    const ContentLayout before = laidOut(slots(), ColorScheme::light, 2);
    const ContentLayout after = laidOut(slots(), ColorScheme::light, 2);
    const std::optional<QRect> area = WidgetAppearance::changedArea(before, after);
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->isEmpty());
}

TEST(WidgetHostChangedPart, AnotherColourSchemeRedrawsEverySlot)
{
    const ContentLayout before = laidOut(slots(), ColorScheme::light, 2);
    const ContentLayout after = laidOut(slots(), ColorScheme::dark, 2);
    const std::optional<QRect> area = WidgetAppearance::changedArea(before, after);
    ASSERT_TRUE(area);
    for (int index = 0; index < slots().size(); ++index)
        EXPECT_TRUE(QRectF(*area).contains(slotRect(after, index))) << "slot " << index;
}

TEST(WidgetHostChangedPart, ASlotMoreOrLessRedrawsAll)
{
    QList<Slot> fewer = slots();
    fewer.removeLast();
    EXPECT_FALSE(
        WidgetAppearance::changedArea(laidOut(slots(), ColorScheme::light, 1), laidOut(fewer, ColorScheme::light, 1)));
}

} // namespace
