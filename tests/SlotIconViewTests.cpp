/*
 * Checks how a slot's icon and name are laid out and drawn, and how icon files are turned into
 * images. Most tests build a SlotConfig, take the view's body as a Node tree and give it to
 * ContentLayout, then look either at the placed items or at rendered pixels. Pictures have to be
 * written into the Icons directory of the shared container first, because slots and loader refer
 * to them by file name alone. Where layout would hide the detail, firstIn searches the tree
 * itself, or loadSlotIconImage and PictureReader are called directly.
 */
#include "ContentLayout.h"
#include "SlotEnvironment.h"
#include "SlotIconImage.h"
#include "SlotIconView.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

using namespace Content;

namespace {

// The symbol name set here is what the fallback tests look for, since pictureSlot starts from this
// slot too.
SlotConfig symbolSlot(const QString& name = QStringLiteral("家"))
{
    SlotConfig slot = SlotConfig::blank();
    slot.displayName = name;
    slot.symbolName = QStringLiteral("house.fill");
    return slot;
}

// Keeps the symbol beside the file name, so a test can tell a drawn picture from the fallback. The
// file need not exist; several tests count on that.
SlotConfig pictureSlot(const QString& fileName)
{
    SlotConfig slot = symbolSlot();
    slot.iconFileName = fileName;
    return slot;
}

// A picture of vertical bands, one colour each, left to right.
QImage bands(QSize size, const QList<QColor>& colors)
{
    // A new QImage has uninitialised pixels, so the bands must cover it completely. They do, as
    // their widths add up to the image width: 300 pixels and three colours give bands starting at
    // 0, 100 and 200.
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    const double width = double(size.width()) / colors.size();
    for (int i = 0; i < colors.size(); ++i)
        painter.fillRect(QRectF(i * width, 0, width, size.height()), colors[i]);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    // A failed write is reported by the EXPECT but does not stop the caller, which then works with
    // whatever bytes were produced.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Matters for JPEG, where stronger compression could push colours beyond the tolerance of
    // near().
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A JPEG whose EXIF orientation tag says "turn 90° clockwise to view".
QByteArray rotatedJpeg(const QImage& image)
{
    QByteArray jpeg = encoded(image, "jpg");
    // The segment length counts its own two bytes and all that follows: 2 + 6 + 8 + 2 + 12 + 4 =
    // 34. Adding an entry means changing both this length and the entry count.
    const QByteArray exif = QByteArray::fromHex("ffe10022"                 // APP1, 34 bytes
                                                "457869660000"             // "Exif\0\0"
                                                "4d4d002a00000008"         // big-endian TIFF, IFD at 8
                                                "0001"                     // one entry
                                                "011200030000000100060000" // orientation = 6
                                                "00000000");               // no next IFD
    // Right after the start marker, or after the JFIF segment, which must stay first.
    int at = 2;
    // A segment's length leaves out its two marker bytes. The JFIF segment starts at offset 2 and
    // its length field at 4, so it ends at 4 plus the length: with a length of 16, the EXIF data
    // goes in at offset 20.
    if (quint8(jpeg[2]) == 0xff && quint8(jpeg[3]) == 0xe0)
        at = 4 + (quint8(jpeg[4]) << 8 | quint8(jpeg[5]));
    return jpeg.insert(at, exif);
}

// Everything but the scale stays at its default, including the light colour scheme that the tests
// expect when they set none.
Environment scaled(double displayScale)
{
    Environment environment;
    environment.displayScale = displayScale;
    return environment;
}

// Tests index this list directly and so depend on its order: the outline, material or picture
// first, then the symbol, then the name. It is returned by value because the layout is a
// temporary.
QList<ContentLayout::Item> itemsOf(const Node& view, QSizeF size, const Environment& environment = {})
{
    return ContentLayout(view, size, environment).items();
}

// Keeps the order of the items it picks.
QList<ContentLayout::Item> itemsOfKind(const QList<ContentLayout::Item>& items, ContentLayout::Item::Kind kind)
{
    QList<ContentLayout::Item> found;
    for (const ContentLayout::Item& item : items)
        if (item.kind == kind)
            found << item;
    return found;
}

// Takes the point in layout units and converts it with the image's own pixel ratio: at ratio 2,
// (20, 1) reads pixel (40, 2). The result is truncated, so the point must lie inside the picture,
// not on its right or bottom edge.
QColor pixelAt(const QImage& image, QPointF point)
{
    const double scale = image.devicePixelRatio();
    return image.pixelColor(int(point.x() * scale), int(point.y() * scale));
}

// Each channel may be off by up to 39, which leaves room for JPEG loss and for blending when
// scaling. The alpha of the expected colour is ignored; the actual pixel just has to be nearly
// opaque.
bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40 &&
           std::abs(actual.blue() - expected.blue()) < 40 && actual.alpha() > 200;
}

// The first node of kind T in a tree, with readers built from `environment`.
template <typename T> std::optional<T> firstIn(const Node& node, const Environment& environment)
{
    return std::visit(
        [&](const auto& kind) -> std::optional<T> {
            using Kind = std::decay_t<decltype(kind)>;
            // A missing child counts as a subtree without a match, so callers need no null check.
            const auto inside = [&](const std::shared_ptr<const Node>& child) -> std::optional<T> {
                return child ? firstIn<T>(*child, environment) : std::nullopt;
            };
            // Tested before the container branches, so a T that wraps a child is returned itself
            // instead of being searched. The branches must be constexpr, because members such as
            // build and children exist on some kinds only.
            if constexpr (std::is_same_v<Kind, T>) {
                return kind;
            } else if constexpr (std::is_same_v<Kind, EnvironmentReader>) {
                // A reader holds a function instead of a child, so its subtree exists only once
                // built. The same environment is passed all the way down: changes that modifiers
                // in the tree would make to it are not applied here.
                return firstIn<T>(kind.build(environment), environment);
            } else if constexpr (std::is_same_v<Kind, VStack>) {
                // Depth first: the whole subtree of one child is searched before the next child.
                for (const Node& child : kind.children)
                    if (auto found = firstIn<T>(child, environment))
                        return found;
                return std::nullopt;
            } else if constexpr (std::is_same_v<Kind, Overlay>) {
                // The base goes first, so when both sides hold a T the one underneath wins.
                if (auto found = inside(kind.base))
                    return found;
                return inside(kind.overlay);
            } else if constexpr (requires { kind.child; }) {
                // Catches the kinds that wrap one node, without listing them. A new kind is
                // searched as well if it names its pointer child.
                return inside(kind.child);
            } else {
                // Leaves end here, but so does a container that keeps its nodes under another
                // name; such a kind needs its own branch above, or matches inside it are missed.
                return std::nullopt;
            }
        },
        node.kind());
}

// Gives the tests a way to put files where the icon loader looks. The names passed in are relative
// to the Icons directory, the same form that SlotConfig::iconFileName has.
class SlotIconViewTest : public WithTestEnvironment {
protected:
    void writeIcon(const QString& name, const QByteArray& bytes) const
    {
        writeFile(environment.sharedContainer() + QStringLiteral("/Icons/") + name, bytes);
    }
    // Encodes as PNG whatever the extension of the name, so the colours are stored without loss.
    void writeIcon(const QString& name, const QImage& image) const { writeIcon(name, encoded(image, "png")); }
};

} // namespace

TEST_F(SlotIconViewTest, EmptySlotShowsTheDashedOutlineWithAPlus)
{
    // The height of 56 is the icon's 40 plus 16 for the name line.
    const Node view = SlotIconView{SlotConfig::blank(), true, 40}.body();
    const QList<ContentLayout::Item> items = itemsOf(view, {40, 56});
    // An ASSERT, because the lines below index the list and would read past its end if an item
    // were missing.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].kind, ContentLayout::Item::Kind::shape);
    EXPECT_TRUE(items[0].dashed);
    EXPECT_EQ(items[0].rect, QRectF(0, 0, 40, 40));
    EXPECT_EQ(items[0].color, Style::secondary().resolved(ColorScheme::light));
    EXPECT_EQ(items[1].kind, ContentLayout::Item::Kind::symbol);
    EXPECT_EQ(items[1].text, QStringLiteral("plus"));
    EXPECT_DOUBLE_EQ(items[1].pointSize, 0.32 * 40);
    EXPECT_EQ(items[1].color, Style::secondary().resolved(ColorScheme::light));
    EXPECT_EQ(items[2].text, QStringLiteral("未命名"));

    // Along the top edge, away from the corners, the dashes leave gaps.
    const QImage picture = ContentLayout(view, {40, 56}, scaled(4)).render();
    // The loop takes 40 samples, x from 15 up to 25 in steps of 0.25, which at scale 4 is one
    // pixel each. Row 2 lies half a point below the top edge, inside the outline's stroke. A solid
    // line would leave gaps at 0, and a missing one would leave inked at 0.
    int inked = 0;
    int gaps = 0;
    for (double x = 15; x < 25; x += 0.25)
        ++(qAlpha(picture.pixel(int(x * 4), 2)) > 0 ? inked : gaps);
    EXPECT_GT(inked, 8);
    EXPECT_GT(gaps, 8);
    // The centre of the outline is empty but for the plus.
    EXPECT_EQ(pixelAt(picture, {8, 30}).alpha(), 0);
}

TEST_F(SlotIconViewTest, SlotWithoutPictureShowsItsSymbolOnTheMaterial)
{
    // Both schemes are run because the material and the symbol colour must follow the environment;
    // a colour fixed for light mode would pass in the first round and fail in the second.
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        Environment drawn;
        drawn.colorScheme = scheme;
        const QList<ContentLayout::Item> items = itemsOf(SlotIconView{symbolSlot(), false, 50}.body(), {50, 50}, drawn);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].kind, ContentLayout::Item::Kind::shape);
        EXPECT_FALSE(items[0].dashed);
        EXPECT_EQ(items[0].rect, QRectF(0, 0, 50, 50));
        EXPECT_EQ(items[0].color, Style::thinMaterial().resolved(scheme));
        EXPECT_EQ(items[1].kind, ContentLayout::Item::Kind::symbol);
        EXPECT_EQ(items[1].text, QStringLiteral("house.fill"));
        // 0.44 of the icon size: 0.44 × 50 = 22.
        EXPECT_DOUBLE_EQ(items[1].pointSize, 22);
        EXPECT_EQ(items[1].color, Style::primary().resolved(scheme));
        EXPECT_EQ(items[1].rect.center(), QPointF(25, 25));
    }
}

TEST_F(SlotIconViewTest, PictureFillsTheSquareCroppingTheSides)
{
    // Scaled to fill a 40-point square, the 300 × 100 picture becomes 120 × 40, and cropping to
    // the middle 40 leaves exactly the green band.
    writeIcon(QStringLiteral("wide.png"), bands({300, 100}, {Qt::red, Qt::green, Qt::blue}));
    const Node view = SlotIconView{pictureSlot(QStringLiteral("wide.png")), false, 40}.body();
    const QList<ContentLayout::Item> items = itemsOf(view, {40, 40});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].kind, ContentLayout::Item::Kind::image);
    EXPECT_EQ(items[0].rect, QRectF(0, 0, 40, 40));

    const QImage picture = ContentLayout(view, {40, 40}, scaled(2)).render();
    // The points near the sides would be red and blue if the picture were squeezed into the
    // square. The point near the top would be empty if the whole picture were fitted in, as it
    // would then be only about 13 points high.
    for (QPointF point : {QPointF(20, 20), QPointF(4, 20), QPointF(36, 20), QPointF(20, 1)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()).toStdString());
        EXPECT_TRUE(near(pixelAt(picture, point), Qt::green));
    }
    // Rounded corners: the picture's corner is cut away.
    EXPECT_EQ(pixelAt(picture, {0.5, 0.5}).alpha(), 0);
}

TEST_F(SlotIconViewTest, PictureFileThatCannotBeReadFallsBackToTheSymbol)
{
    writeIcon(QStringLiteral("garbage.png"), QByteArray("not a picture"));
    // A valid picture one level above Icons. It must fail because of where it is, not because of
    // what it holds, so its content is the same as that of fine.png.
    writeFile(environment.sharedContainer() + QStringLiteral("/outside.png"), encoded(bands({8, 8}, {Qt::red}), "png"));
    writeIcon(QStringLiteral("fine.png"), bands({8, 8}, {Qt::red}));
    const struct {
        const char* fileName;
        bool drawsPicture;
    } rows[] = {
        {"fine.png", true}, {"deleted.png", false}, {"garbage.png", false}, {"../outside.png", false},
        {"", false},        {"..", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fileName);
        const QList<ContentLayout::Item> items =
            itemsOf(SlotIconView{pictureSlot(QString::fromUtf8(row.fileName)), false, 40}.body(), {40, 40});
        // Keeps items[0] below from reading an empty list.
        ASSERT_FALSE(items.isEmpty());
        if (row.drawsPicture) {
            EXPECT_EQ(items[0].kind, ContentLayout::Item::Kind::image);
        } else {
            // The same two items, material and symbol, that a slot without a picture gives.
            ASSERT_EQ(items.size(), 2);
            EXPECT_EQ(items[0].color, Style::thinMaterial().resolved(ColorScheme::light));
            EXPECT_EQ(items[1].text, QStringLiteral("house.fill"));
        }
    }
}

TEST_F(SlotIconViewTest, NameLineUnderTheIcon)
{
    // The expected sizes fit 0.69 of the label height, held between 1 and 11: a height of 16 gives
    // 11.04 and so 11, a height of 10 gives 6.9, and a height of 1 gives 0.69 and so 1. With no
    // height there is no text item at all. In the last row "\r\n" counts as one break and becomes
    // one space, not two.
    const struct {
        const char* name;
        const char* shownName;
        bool showName;
        double labelHeight;
        double fontSize; // 0: no name line
    } rows[] = {
        {"微信", "微信", true, 16, 11},
        {"", "未命名", true, 16, 11},
        {"微信", "微信", true, 10, 6.9},
        {"微信", "微信", true, 1, 1},
        {"微信", "微信", true, 0, 0},
        {"微信", "微信", false, 16, 0},
        // At most one line: line breaks read as spaces.
        {"a\nb", "a b", true, 16, 11},
        {"a\r\nb\u2028c\rd", "a b c d", true, 16, 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.shownName << " " << row.showName << " " << row.labelHeight);
        const double labelHeight = row.labelHeight;
        // The label height reaches the view through the environment, not through its constructor.
        // The modifier captures a copy, so it does not depend on when the layout runs it.
        const Node view = SlotIconView{symbolSlot(QString::fromUtf8(row.name)), row.showName, 40}.body().environment(
            [labelHeight](Environment& e) { e.setValue<SlotEnvironment::LabelHeight>(labelHeight); });
        // Filtering by kind is needed because symbol items carry their symbol name in text too.
        const QList<ContentLayout::Item> texts = itemsOfKind(itemsOf(view, {40, 60}), ContentLayout::Item::Kind::text);
        if (row.fontSize == 0) {
            EXPECT_TRUE(texts.isEmpty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0].text, QString::fromUtf8(row.shownName));
        EXPECT_NEAR(texts[0].pointSize, row.fontSize, 1e-9);
        // The name strip starts right under the 40-point icon. Only the centre has to fall inside
        // it, which also works for a strip one point high.
        EXPECT_TRUE(QRectF(0, 40, 40, labelHeight).contains(texts[0].rect.center()));
        EXPECT_LE(texts[0].rect.width(), 40);
    }
}

TEST_F(SlotIconViewTest, LongNameShrinksToSixTenthsAtMost)
{
    const Node view = SlotIconView{symbolSlot(QStringLiteral("一个名字非常非常长的应用")), true, 40}.body();
    const QList<ContentLayout::Item> texts = itemsOfKind(itemsOf(view, {40, 56}), ContentLayout::Item::Kind::text);
    ASSERT_EQ(texts.size(), 1);
    // Shrinking stops at 0.6 × 11 = 6.6 points. Six full-width characters then take 39.6 of the 40
    // points, and this name is at least twice that long, so the width check below holds only if
    // the text is cut as well.
    EXPECT_NEAR(texts[0].pointSize, 0.6 * 11, 1e-9);
    EXPECT_LE(texts[0].rect.width(), 40);
}

TEST_F(SlotIconViewTest, StandardCellOutsideAGridUsesTheDefaults)
{
    // No slot environment values are set here, so the sizes below come from the defaults: 52 for
    // the icon and 16 for the name line, 68 together.
    const Node cell = StandardSlotCell{symbolSlot(), true}.body();
    const QList<ContentLayout::Item> items = itemsOf(cell, {52, 68});
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].rect, QRectF(0, 0, 52, 52));
    EXPECT_NEAR(items[1].pointSize, 0.44 * 52, 1e-9);
    EXPECT_NEAR(items[2].pointSize, 11, 1e-9);
    EXPECT_TRUE(QRectF(0, 52, 52, 16).contains(items[2].rect.center()));

    // The corners are those of ratio 0.24.
    const auto picture = [](const Node& node, double ratio) {
        return ContentLayout(
                   node.environment([ratio](Environment& e) { e.setValue<SlotEnvironment::IconCornerRatio>(ratio); }),
                   {52, 68}, scaled(2))
            .render();
    };
    // The same slot as in the cell, drawn by the plain view at the default size, so the corner
    // ratio is all that can differ between the pictures compared below.
    const Node view = SlotIconView{symbolSlot(), true, 52}.body();
    EXPECT_EQ(ContentLayout(cell, {52, 68}, scaled(2)).render(), picture(view, 0.24));
    // Shows that the ratio does change the pixels. Without this, the comparison above would pass
    // even if the ratio had no effect.
    EXPECT_NE(ContentLayout(cell, {52, 68}, scaled(2)).render(), picture(view, 0.3));
}

TEST_F(SlotIconViewTest, NothingIsDrawnOutsideTheIconAndName)
{
    writeIcon(QStringLiteral("icon.png"), bands({240, 240}, {Qt::red}));
    for (const SlotConfig& slot : {SlotConfig::blank(), symbolSlot(), pictureSlot(QStringLiteral("icon.png"))}) {
        SCOPED_TRACE(slot.symbolName.toStdString());
        // The frame centres the 40-point icon in 60, so it spans 10 to 50 both ways. The corner
        // radius is 0.3 × 40 = 12.
        const Node view = SlotIconView{slot, false, 40}.body().frame(60, 60).environment(
            [](Environment& e) { e.setValue<SlotEnvironment::IconCornerRatio>(0.3); });
        const QImage picture = ContentLayout(view, {60, 60}, scaled(2)).render();
        // (11, 11) and (49, 49) are inside the icon's square but outside its rounded corners: they
        // are about 15.6 from the corner's centre, more than the radius of 12. The other points
        // lie beyond the square.
        for (QPointF point : {QPointF(2, 2), QPointF(30, 5), QPointF(11, 11), QPointF(49, 49), QPointF(58, 30)})
            EXPECT_EQ(pixelAt(picture, point).alpha(), 0);
        EXPECT_GT(pixelAt(picture, {30, 30}).alpha(), 0);
    }
}

TEST_F(SlotIconViewTest, PictureIsDecodedAtThePixelsItCovers)
{
    writeIcon(QStringLiteral("square.png"), bands({240, 240}, {Qt::red}));
    writeIcon(QStringLiteral("wide.png"), bands({240, 120}, {Qt::red}));
    // The longer side is decoded at icon size × display scale: 42 × 3 = 126 and 41.5 × 2 = 83. The
    // shorter side follows the proportions, so 240 × 120 becomes 126 × 63. An icon of size 0 still
    // gets one pixel, not an empty image.
    const struct {
        const char* fileName;
        double iconSize, displayScale;
        QSize decoded;
    } rows[] = {
        {"square.png", 42, 3, {126, 126}}, {"square.png", 41.5, 2, {83, 83}}, {"square.png", 52, 1, {52, 52}},
        {"wide.png", 42, 3, {126, 63}},    {"square.png", 0, 3, {1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fileName << " " << row.iconSize << " @" << row.displayScale);
        const Node view = SlotIconView{pictureSlot(QString::fromUtf8(row.fileName)), false, row.iconSize}.body();
        // Layout items do not tell the decoded size, so the image is taken from the tree. The
        // display scale has to be passed here, since the readers on the way are built with it.
        const std::optional<Image> picture = firstIn<Image>(view, scaled(row.displayScale));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image.size(), row.decoded);
    }
}

TEST_F(SlotIconViewTest, PicturesKeepTheirColoursOnTintedScreensSymbolsTakeTheTint)
{
    writeIcon(QStringLiteral("icon.png"), bands({240, 240}, {Qt::red}));
    // The mode depends on what is drawn, not on what is configured: the second slot names a
    // picture, but as the file is missing it shows its symbol and must take the tint like one.
    const struct {
        SlotConfig slot;
        RenderingMode::Kind mode;
    } rows[] = {
        {pictureSlot(QStringLiteral("icon.png")), RenderingMode::Kind::fullColor},
        {pictureSlot(QStringLiteral("deleted.png")), RenderingMode::Kind::accentable},
        {SlotConfig::blank(), RenderingMode::Kind::accentable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot.iconFileName.value_or(QStringLiteral("blank")).toStdString());
        const std::optional<RenderingMode> mode = firstIn<RenderingMode>(SlotIconView{row.slot, true, 40}.body(), {});
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->kind, row.mode);
    }
}

TEST_F(SlotIconViewTest, LoadingShrinksButNeverEnlarges)
{
    writeIcon(QStringLiteral("icon.png"), bands({240, 240}, {Qt::red}));
    writeIcon(QStringLiteral("tall.png"), bands({60, 240}, {Qt::red}));
    // The limit applies to the longer side: 60 × 240 with a limit of 120 gives 30 × 120. Limits
    // above the stored size change nothing. Zero, negative and very small limits give at least one
    // pixel a side, as for the tall picture at 1, whose width would otherwise round down to 0.
    const struct {
        const char* fileName;
        int maximumPixelSize;
        QSize decoded;
    } rows[] = {
        {"icon.png", 126, {126, 126}}, {"icon.png", 240, {240, 240}}, {"icon.png", 500, {240, 240}},
        {"icon.png", 0, {1, 1}},       {"icon.png", -5, {1, 1}},      {"tall.png", 120, {30, 120}},
        {"tall.png", 1, {1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fileName << " " << row.maximumPixelSize);
        const std::optional<QImage> image = loadSlotIconImage(QString::fromUtf8(row.fileName), row.maximumPixelSize);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), row.decoded);
    }
    // A slot without a file name and a name without a file give the same answer, no image.
    EXPECT_FALSE(loadSlotIconImage(std::nullopt, 100));
    EXPECT_FALSE(loadSlotIconImage(QStringLiteral("missing.png"), 100));
}

TEST_F(SlotIconViewTest, LoadingTurnsThePictureUpright)
{
    // Stored 40 × 20, red left and blue right; viewed turned clockwise, so
    // red on top.
    writeIcon(QStringLiteral("photo.jpg"), rotatedJpeg(bands({40, 20}, {Qt::red, Qt::blue})));
    // The first limit keeps the stored size and the second halves it, so turning is checked with
    // and without scaling. The limit applies to the longer side: 40 gives 20 × 40 and 20 gives 10
    // × 20.
    for (int limit : {40, 20}) {
        SCOPED_TRACE(limit);
        const std::optional<QImage> image = loadSlotIconImage(QStringLiteral("photo.jpg"), limit);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(limit / 2, limit));
        // Sampled at a fifth and at four fifths of the height, well away from the middle, where
        // compression and scaling mix the two colours.
        EXPECT_TRUE(near(image->pixelColor(image->width() / 2, image->height() / 5), Qt::red));
        EXPECT_TRUE(near(image->pixelColor(image->width() / 2, image->height() * 4 / 5), Qt::blue));
    }
}

TEST_F(SlotIconViewTest, OneBitPaletteIconsKeepTheirColourAtEverySize)
{
    // What `convert -size 240x240 xc:orange x.png` writes.
    const QColor orange(255, 165, 0);
    writeIcon(QStringLiteral("orange.png"), oneBitPalettePng({240, 240}, orange));
    // 240 is the stored size; the others force the image to be scaled, by factors that mostly do
    // not divide evenly. Both far corners are sampled, so a damaged edge shows up as well.
    for (const int limit : {240, 126, 42, 17}) {
        SCOPED_TRACE(limit);
        const std::optional<QImage> image = loadSlotIconImage(QStringLiteral("orange.png"), limit);
        ASSERT_TRUE(image);
        for (const QPoint at : {QPoint(0, 0), QPoint(limit / 2, limit / 3), QPoint(limit - 1, limit - 1)})
            EXPECT_TRUE(near(image->pixelColor(at), orange)) << image->pixelColor(at).name().toStdString();
    }
}

// The app writes 240 × 240 PNGs; a file far larger, put in Icons/ by hand,
// would cost every widget that draws it hundreds of megabytes.
TEST_F(SlotIconViewTest, IconFilesFarLargerThanTheAppWritesFallBackToTheSymbol)
{
    const QColor orange(255, 140, 0);
    const QByteArray written = encoded(bands({240, 240}, {Qt::red}), "png");
    QByteArray icns;
    {
        // The inner scope ends the buffer before icns is copied into the table.
        QBuffer buffer(&icns);
        buffer.open(QIODevice::WriteOnly);
        // Without an ICNS writer the bytes would be empty, and that row would be refused for the
        // wrong reason; the ASSERT stops the test instead.
        ASSERT_TRUE(QImageWriter(&buffer, "icns").write(bands({256, 256}, {Qt::red})));
    }
    // The rows of 1024 × 1024 and 1025 × 1024 hold the limit from both sides, one pixel apart.
    // Both are small files, so it is the dimensions that decide there, not the file size.
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 fileSize; // 0: as the bytes are
        bool drawn;
    } rows[] = {
        {"240 x 240, as the app writes", written, 0, true},
        {"one-bit 240 x 240, as convert writes", oneBitPalettePng({240, 240}, orange), 0, true},
        {"720 x 720, a 240-point icon at display scale 3", encoded(bands({720, 720}, {Qt::red}), "png"), 0, true},
        {"1024 x 1024", oneBitPalettePng({1024, 1024}, orange), 0, true},
        {"1025 x 1024", oneBitPalettePng({1025, 1024}, orange), 0, false},
        // 12 kB on disk, 400 MB once decoded.
        {"one-bit 10000 x 10000", oneBitPalettePng({10000, 10000}, orange), 0, false},
        {"PNG header of 10000 x 10000", pngHeaderOf({10000, 10000}), 0, false},
        {"JPEG header of 10000 x 10000", jpegHeaderOf({10000, 10000}), 0, false},
        {"240 x 240 followed by 8 MiB", written, slotIconMaximumFileBytes + 1, false},
        {"240 x 240 cut short", written.left(written.size() / 2), 0, false},
        {"ICNS, whose header tells no size", icns, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every file is named .png, also those holding JPEG or ICNS data, so the extension gives
        // no hint of the content.
        const QString name = QString::fromUtf8(row.name) + QStringLiteral(".png");
        const QString path = environment.sharedContainer() + QStringLiteral("/Icons/") + name;
        writeFile(path, row.bytes);
        // Growing a file with resize fills it with zeros after the picture. The PNG at its start
        // stays complete, and the first row shows that it is drawn on its own, so the one byte
        // over the limit is what gets it refused.
        if (row.fileSize > 0) {
            ASSERT_TRUE(QFile::resize(path, row.fileSize));
        }
        // 42 points at scale 3 need 126 pixels, the limit given to the loader below, so view and
        // loader are asked for the same thing.
        const QList<ContentLayout::Item> items =
            itemsOf(SlotIconView{pictureSlot(name), false, 42}.body(), {42, 42}, scaled(3));
        ASSERT_FALSE(items.isEmpty());
        EXPECT_EQ(items[0].kind == ContentLayout::Item::Kind::image, row.drawn);
        EXPECT_EQ(loadSlotIconImage(name, 126).has_value(), row.drawn);
    }

    // Neither a pipe (whose open would wait for a writer) nor a device is an icon.
    const QString icons = environment.sharedContainer() + QStringLiteral("/Icons/");
    // An ASSERT, since a pipe that was not created would also give no image and the check would
    // prove nothing. If the loader did open the pipe, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(icons + QStringLiteral("pipe.png")).constData(), 0600), 0);
    // The device yields zeros without end, while its reported size is 0, so a limit on the file
    // size alone would not keep it out.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), icons + QStringLiteral("zero.png")));
    for (const char* name : {"pipe.png", "zero.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(loadSlotIconImage(QString::fromLatin1(name), 126).has_value());
    }
}

// A refused icon is refused from its header: the reader never gets to its
// pixels, which fill the rest of the file.
TEST_F(SlotIconViewTest, LargeIconsAreRefusedBeforeTheirPixelsAreRead)
{
    // The smaller size is one pixel over the limit, the larger far beyond it.
    for (const QSize size : {QSize(1025, 1024), QSize(4000, 4000)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QByteArray png = oneBitPalettePng(size, Qt::red, 0);
        // Makes sure the file is at least twice as long as the 64 KiB allowed below; with a
        // shorter one, reading everything could pass for reading the header. One row of 1025
        // one-bit pixels takes 129 bytes and a filter byte, so 1024 rows make 133,120 bytes, just
        // above 131,072.
        ASSERT_GT(png.size(), 128 * 1024);
        WatchedBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        // Asks for the picture at its stored size, so the refusal has to come from slotIconBounds
        // and not from the size wanted.
        const auto whole = [](QSize stored) { return stored; };
        EXPECT_TRUE(PictureReader::read(buffer, whole, slotIconBounds).isNull());
        // Well above what a PNG header needs, because readers fetch data in blocks and may run
        // somewhat past it.
        EXPECT_LT(buffer.furthest, 64 * 1024) << "read beyond the header";
    }
}

// A reload draws every widget again; with many widgets on screen their
// icons together are far more than any fixed bound, yet an icon whose file
// did not change is not read again while a drawing still shows it. Icons no
// drawing holds are let go, the oldest first; a changed file is read again.
TEST_F(SlotIconViewTest, IconsOnScreenAreNotReadAgainWhileTheirFilesStayTheSame)
{
    // 240 × 240 decoded is 225 kB an icon: 120 of them are 27 MB.
    constexpr int icons = 120;
    const QString directory = environment.sharedContainer() + QStringLiteral("/Icons/");
    const auto name = [](int i) { return QStringLiteral("icon-%1.png").arg(i); };
    // Replaces icon i and sets its modification time back. The first versions are dated 60 seconds
    // ago and the replacements 30, so the two differ clearly in time.
    const auto write = [&](int i, QColor color, int secondsAgo) {
        writeIcon(name(i), bands({240, 240}, {color}));
        // Older than the file times' tick, as icons the app saved a while ago.
        QFile file(directory + name(i));
        // ReadWrite leaves the content as it is, where WriteOnly would empty the file. The file
        // has to be open for its time to be set.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // An ASSERT in a lambda leaves the lambda only; the failure is recorded, but the test goes
        // on.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    };
    const struct {
        const char* name;
        bool held;
        bool changed;
        bool firstReadAgain, lastReadAgain;
    } rows[] = {
        {"held by drawings", true, false, false, false},
        {"held, files replaced", true, true, true, true},
        {"held by none", false, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (int i = 0; i < icons; ++i)
            write(i, Qt::red, 60);
        // Copies of a QImage share its pixels, so keeping them here stands for drawings that still
        // show the icons. In the row where nothing is held, this list stays empty and the loaded
        // images go away after each turn.
        QList<QImage> held;
        QList<qint64> keys;
        for (int i = 0; i < icons; ++i) {
            const std::optional<QImage> image = loadSlotIconImage(name(i), 240);
            ASSERT_TRUE(image);
            // Equal keys mean the same image data was handed out again; a file decoded anew gives
            // an image with a new key. This is how the test sees a second read.
            keys.append(image->cacheKey());
            if (row.held)
                held.append(*image);
        }
        if (row.changed)
            for (int i = 0; i < icons; ++i)
                write(i, Qt::blue, 30);
        // Holds the second round's images until the keys are compared.
        QList<QImage> again;
        for (int i = 0; i < icons; ++i) {
            const std::optional<QImage> image = loadSlotIconImage(name(i), 240);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->pixelColor(120, 120), row.changed ? QColor(Qt::blue) : QColor(Qt::red));
            again.append(*image);
        }
        // With nothing held, 120 icons are too many to keep: the first one loaded has been dropped
        // by the second round, while the last one is still there.
        EXPECT_EQ(again.first().cacheKey() != keys.first(), row.firstReadAgain);
        EXPECT_EQ(again.last().cacheKey() != keys.last(), row.lastReadAgain);
        // The two checks above look at the ends only; here no icon in between may have been read
        // again either.
        if (row.held && !row.changed) {
            for (int i = 0; i < icons; ++i)
                EXPECT_EQ(again[i].cacheKey(), keys[i]) << i;
        }
    }
}
