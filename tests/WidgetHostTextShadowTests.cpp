/*
 * Measures whether a name stays legible on a plain root colour, with and without its shadow, and
 * whether the picture for a shaped window matches its shape. name() draws the text, onRoot() lays
 * it over a colour, and contrast() compares the grey of the glyphs with the grey around them. The
 * picture without shadow serves as the map of where the glyphs are, so both pictures must have the
 * same size and text position.
 */
#include "ContentLayout.h"
#include "ShapedPicture.h"
#include "WidgetAppearance.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace Content;

constexpr double scale = 2;

QImage name(QColor colour, bool shadow)
{
    const Node text = Text{QStringLiteral("常用工具"), 13, Weight::regular, Style::fixed(colour), 1, Qt::AlignHCenter};
    const ContentLayout layout(text.frame(120, 40), QSizeF(120, 40), Environment{});
    return WidgetAppearance::picture(layout, scale, ColorScheme::light, false, shadow);
}

// Gives back an opaque picture with the same pixel coordinates as the input, which lets contrast()
// look up both at the same x and y.
QImage onRoot(const QImage& picture, QColor root)
{
    QImage screen(picture.size(), QImage::Format_RGB32);
    screen.fill(root);
    QImage pixels = picture.copy();
    pixels.setDevicePixelRatio(1); // drawn a pixel a pixel
    QPainter painter(&screen);
    painter.drawImage(QPoint(), pixels);
    return screen;
}

// How far the glyphs stand out from what is right around them: the mean
// grey of the glyphs' cores against the mean grey of a ring two to four
// pixels outside them.
int contrast(const QImage& glyphs, const QImage& screen)
{
    // Leaves out the half-transparent rims of the glyphs, whose grey is mixed with what lies
    // behind them.
    const auto isCore = [&](int x, int y) { return qAlpha(glyphs.pixel(x, y)) > 200; };
    // Searches a square around the point, the point itself included, and skips what falls outside
    // the picture.
    const auto nearCore = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (px >= 0 && py >= 0 && px < glyphs.width() && py < glyphs.height() && isCore(px, py))
                    return true;
            }
        return false;
    };
    qint64 core = 0, ring = 0, cores = 0, rings = 0;
    for (int y = 0; y < glyphs.height(); ++y)
        for (int x = 0; x < glyphs.width(); ++x) {
            const int grey = qGray(screen.pixel(x, y));
            if (isCore(x, y)) {
                core += grey;
                // A ring pixel has no glyph ink at all, has a core within 4 pixels and none within
                // 1, which leaves distances 2 to 4.
                ++cores;
            } else if (qAlpha(glyphs.pixel(x, y)) == 0 && nearCore(x, y, 4) && !nearCore(x, y, 1)) {
                ring += grey;
                ++rings;
            }
        }
    // Without glyphs or without a ring there is nothing to compare, and the means below would
    // divide by zero.
    if (cores == 0 || rings == 0)
        return 0;
    // With a mean of 255 for the cores and 160 for the ring, the result is 95.
    return int(std::abs(core / cores - ring / rings));
}

struct Probe {
    const char* name;
    QColor text;
    QColor root;
};

class ShadowBehindAName : public ::testing::TestWithParam<Probe> {};

} // namespace

TEST_P(ShadowBehindAName, SetsTheNameApartOnAnyRoot)
{
    const QImage plain = name(GetParam().text, false);
    const QImage shadowed = name(GetParam().text, true);

    // The glyphs are found in the plain picture, because in the shadowed one the shadow's own
    // alpha would hide the ring.
    EXPECT_GE(contrast(plain, onRoot(shadowed, GetParam().root)), 80);
    // The shadow is soft: it fades out within a few points.
    const QImage screen = onRoot(shadowed, GetParam().root);
    EXPECT_EQ(screen.pixelColor(1, 1), GetParam().root);
    EXPECT_EQ(screen.pixelColor(screen.width() - 2, screen.height() - 2), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(WidgetHostTextShadow, ShadowBehindAName,
                         ::testing::Values(Probe{"darkNameOnWhite", Qt::black, Qt::white},
                                           Probe{"darkNameOnBlack", Qt::black, Qt::black},
                                           Probe{"lightNameOnWhite", Qt::white, Qt::white},
                                           Probe{"lightNameOnBlack", Qt::white, Qt::black}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WidgetHostTextShadow, WithoutItANameOfTheRootsColourIsLost)
{
    const QImage plain = name(Qt::white, false);

    // White on white is 255 against 255, so close to no difference is expected. It shows that the
    // 80 above comes from the shadow.
    EXPECT_LT(contrast(plain, onRoot(plain, Qt::white)), 10);
}

TEST(WidgetHostTextShadow, TheShapedPictureIsOpaqueExactlyInsideItsShape)
{
    const QImage picture = name(QColor(40, 40, 40), true);

    const QImage flat = ShapedPicture::flattened(picture);
    const QRegion shape = ShapedPicture::shape(picture);

    ASSERT_EQ(flat.size(), picture.size());
    EXPECT_FALSE(shape.isEmpty());
    int shown = 0;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x) {
            // Three rules for each pixel: alpha is 0 or 255 with nothing between, it is 255
            // exactly inside the shape, and that is where the source's alpha reaches shownAlpha.
            const int alpha = qAlpha(flat.pixel(x, y));
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
            ASSERT_EQ(alpha == 255, shape.contains(QPoint(x, y))) << x << "," << y;
            ASSERT_EQ(alpha == 255, qAlpha(picture.pixel(x, y)) >= ShapedPicture::shownAlpha)
                << x << "," << y << " " << qAlpha(picture.pixel(x, y));
            shown += alpha == 255;
        }
    // An entirely transparent picture would break none of the rules in the loop, so some visible
    // pixels are demanded.
    EXPECT_GT(shown, 100);
}
