#include "AppGroup.h"
#include "IconImageStore.h"
#include "PictureReader.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The storage directory of the test's bundle, where the app's store keeps its icons.
QString storage()
{
    return AppGroup::storageDirectoryURL().value_or(QString());
}

// Each pair of these opaque colours differs by at least 190 in some channel, far beyond the
// tolerance of hasColour, so a lossy codec cannot make one pass for another.
const QColor red(220, 20, 20);
const QColor green(20, 200, 20);
const QColor blue(20, 20, 220);
const QColor yellow(230, 220, 20);
const QColor magenta(220, 20, 220);
const QColor cyan(20, 210, 220);
const QColor clear(0, 0, 0, 0);

// Cells of equal size, row by row, one colour each.
QImage grid(QSize size, int columns, int rows, const QList<QColor>& colours)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Multiplying before dividing makes neighbouring cells share an edge, with no gap or
            // overlap when the size does not divide evenly: 1000 pixels in 3 columns give edges 0,
            // 333, 666 and 1000. The list of colours must hold columns × rows entries.
            const int x0 = size.width() * c / columns, x1 = size.width() * (c + 1) / columns;
            const int y0 = size.height() * r / rows, y1 = size.height() * (r + 1) / rows;
            painter.fillRect(x0, y0, x1 - x0, y1 - y0, colours[r * columns + c]);
        }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Keeps the codec's own losses small, so that a probe that fails points at the store and not
    // at the test picture.
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

// An APP1 segment holding an Exif block whose only entry is the
// orientation, placed right after the start-of-image marker.
QByteArray withOrientation(QByteArray jpeg, int orientation)
{
    // clang-format off
    const char exif[] = {
        'E', 'x', 'i', 'f', 0, 0,
        'M', 'M', 0, 42, 0, 0, 0, 8,  // big-endian TIFF header, first IFD at 8
        0, 1,                         // one entry:
        0x01, 0x12, 0, 3, 0, 0, 0, 1, // the orientation, one SHORT
        0, char(orientation), 0, 0,
        0, 0, 0, 0,                   // no next IFD
    };
    // clang-format on
    const int length = int(sizeof exif) + 2;
    // The segment length counts its own two bytes but not the marker. The Exif block is 32 bytes,
    // so the length is 34 and is written high byte first as 00 22.
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    // The block is full of zero bytes, so its size has to be passed; read as a C string it would
    // end after "Exif".
    segment += QByteArray(exif, sizeof exif);
    return jpeg.insert(2, segment);
}

// Packs codes of a fixed width, least significant bit first, as GIF wants.
class BitWriter {
public:
    // Puts the new code above the bits still waiting, then moves out whole bytes, so at most 7
    // bits stay behind. Codes 4, 0, 4 at width 3 build up 0x104 in 9 bits: byte 0x04 goes out and
    // a single 1 bit waits. The code must fit its width, since nothing masks it.
    void put(int code, int width)
    {
        m_buffer |= quint32(code) << m_count;
        m_count += width;
        for (; m_count >= 8; m_count -= 8, m_buffer >>= 8)
            m_bytes += char(m_buffer & 0xFF);
    }
    // Pads the last partial byte with zero bits. The waiting bits are not cleared, so this is to
    // be called once, after the last put.
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes += char(m_buffer & 0xFF);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_count = 0;
};

// Low byte first, as GIF stores its numbers: 200 becomes C8 00. The value must lie between 0 and
// 65535.
void appendShort(QByteArray& out, int value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

// Qt reads GIF but does not write it. A four-colour GIF: the first three
// palette colours, and index 3 transparent. The LZW stream clears its table
// after every pixel, so every code stays three bits wide.
QByteArray gif(const QImage& image, const QList<QColor>& palette)
{
    QByteArray out("GIF89a");
    appendShort(out, image.width());
    appendShort(out, image.height());
    // The lengths given here and below are needed because the literals contain zero bytes, at
    // which a plain C string would stop.
    out += QByteArray("\x91\x00\x00", 3); // global table of 4 colours
    for (int i = 0; i < 4; ++i) {
        // The table must have exactly four entries, so missing ones are filled with black. The
        // colour of entry 3 never shows, as that index is transparent.
        const QColor c = i < palette.size() ? palette[i] : QColor(Qt::black);
        out += char(c.red());
        out += char(c.green());
        out += char(c.blue());
    }
    out += QByteArray("\x21\xF9\x04\x01\x00\x00\x03\x00", 8); // index 3 is transparent
    out += QByteArray("\x2C\x00\x00\x00\x00", 5);
    appendShort(out, image.width());
    appendShort(out, image.height());
    out += QByteArray("\x00\x02", 2); // no local table; minimum code size 2
    // With a minimum code size of 2, codes 0 to 3 are the pixels themselves, 4 clears the table
    // and 5 ends the stream, which is why codes start at three bits.
    constexpr int clearCode = 4, endCode = 5, width = 3;
    BitWriter codes;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels less than half opaque become index 3. The others need an exact match in the
            // palette, so the picture must not have been through a lossy codec; a colour that is
            // not found turns transparent too.
            int index = 3;
            if (pixel.alpha() >= 128)
                index = int(palette.indexOf(pixel.toRgb()));
            codes.put(clearCode, width);
            codes.put(index < 0 ? 3 : index, width);
        }
    codes.put(endCode, width);
    const QByteArray data = codes.finish();
    // GIF data comes in blocks led by a one-byte size, hence at most 255 bytes each. A 200 × 100
    // picture gives 20000 × 6 + 3 bits, or 15001 bytes: 58 full blocks and one of 211.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    // An empty block ends the picture data, and 0x3B ends the file.
    out += QByteArray("\x00\x3B", 2);
    return out;
}

::testing::AssertionResult hasColour(const QImage& image, QPoint at, const QColor& expected)
{
    // Leaves room for JPEG losses and for blending by the scaler. Where transparency is expected
    // only alpha is compared, because the colour of an invisible pixel means nothing.
    constexpr int tolerance = 40;
    const QColor actual = image.pixelColor(at);
    const bool near = std::abs(actual.alpha() - expected.alpha()) <= tolerance &&
                      (expected.alpha() == 0 || (std::abs(actual.red() - expected.red()) <= tolerance &&
                                                 std::abs(actual.green() - expected.green()) <= tolerance &&
                                                 std::abs(actual.blue() - expected.blue()) <= tolerance));
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << at.x() << ", " << at.y() << ") "
                                         << actual.name(QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name(QColor::HexArgb).toStdString();
}

struct Probe {
    QPoint at;
    QColor colour;
};

// Fixed and in lower case, while stored file names must carry both IDs in upper case;
// EveryImportGetsANewName relies on that difference.
const QUuid folderID = QUuid::fromString(u"6f9619ff-8b86-d011-b42d-00c04fc964ff"_qs);
const QUuid slotID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_qs);

class IconImageStoreTest : public WithTestEnvironment {
protected:
    [[nodiscard]] QString iconDirectory() const { return environment.sharedContainer() + u"/Icons"_qs; }

    // Hidden files are listed too, so a temporary file left behind by a save would be noticed. A
    // directory that does not exist gives an empty list, which lets tests ask before anything was
    // stored.
    [[nodiscard]] QStringList storedIcons() const
    {
        return QDir(iconDirectory()).entryList(QDir::Files | QDir::Hidden);
    }

    // The icon stored for the bytes, read back as the PNG it must be.
    [[nodiscard]] QImage storedIcon(const QByteArray& data) const
    {
        const auto name = IconImageStore::save(storage(), data, folderID, slotID);
        if (!name) {
            ADD_FAILURE() << "no icon stored";
            return {};
        }
        QImageReader reader(iconDirectory() + u"/"_qs + *name);
        EXPECT_EQ(reader.format(), "png");
        const QImage icon = reader.read().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(icon.size(), QSize(240, 240));
        return icon;
    }
};

} // namespace

TEST_F(IconImageStoreTest, FillsTheSquareAndCutsTheOverflow)
{
    struct Case {
        const char* name;
        QImage picture;
        QList<Probe> probes;
    };
    // 1000 × 500 keeps its middle 500 × 500, scaled by 0.48: the outer
    // thirds show only in the 40 pixels at each side. Squeezing the whole
    // picture in would put red at 60 and blue at 180.
    const Case cases[] = {
        {"wide 1000x500",
         grid({1000, 500}, 3, 1, {red, green, blue}),
         {{{0, 0}, red},
          {{20, 120}, red},
          {{60, 120}, green},
          {{120, 0}, green},
          {{120, 239}, green},
          {{180, 120}, green},
          {{225, 120}, blue},
          {{239, 239}, blue}}},
        {"tall 500x1000",
         grid({500, 1000}, 1, 3, {red, green, blue}),
         {{{0, 0}, red},
          {{120, 20}, red},
          {{120, 60}, green},
          {{0, 120}, green},
          {{239, 120}, green},
          {{120, 180}, green},
          {{120, 225}, blue},
          {{239, 239}, blue}}},
        // Pasted unscaled in the middle it would leave a transparent border.
        {"small 100x100",
         grid({100, 100}, 2, 2, {red, green, blue, yellow}),
         {{{0, 0}, red},
          {{60, 60}, red},
          {{110, 110}, red},
          {{239, 0}, green},
          {{180, 60}, green},
          {{0, 239}, blue},
          {{60, 180}, blue},
          {{130, 130}, yellow},
          {{239, 239}, yellow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage icon = storedIcon(encoded(c.picture, "png"));
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(hasColour(icon, probe.at, probe.colour));
    }
}

TEST_F(IconImageStoreTest, DecodesEachFormatAndKeepsTransparency)
{
    // Decoders can come from plugins, so each format is checked against this list first; a missing
    // plugin then fails by name rather than as a picture that would not load.
    const auto supported = QImageReader::supportedImageFormats();
    // 200 × 100: a transparent band over the top quarter, red left, blue
    // right. Filled, the band covers the top 60 rows, the halves meet at 120.
    QImage picture = grid({200, 100}, 2, 1, {red, blue});
    {
        QPainter painter(&picture);
        // Source mode replaces the pixels. With the default mode, painting a transparent colour
        // would leave the picture as it was.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, 200, 25, Qt::transparent);
    }
    struct Case {
        QByteArray format;
        QByteArray bytes;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"png", encoded(picture, "png"), true},
        {"jpeg", encoded(picture, "jpeg"), false},
        {"webp", encoded(picture, "webp"), true},
        {"gif", gif(picture, {red, blue}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        ASSERT_TRUE(supported.contains(c.format));
        const QImage icon = storedIcon(c.bytes);
        EXPECT_TRUE(hasColour(icon, {60, 150}, red));
        EXPECT_TRUE(hasColour(icon, {180, 200}, blue));
        // JPEG has no alpha channel, so nothing is asked about its band. Both probes lie within
        // the top 60 rows, one in each half.
        if (c.hasAlpha) {
            EXPECT_TRUE(hasColour(icon, {60, 20}, clear));
            EXPECT_TRUE(hasColour(icon, {200, 40}, clear));
        }
    }
}

// A phone stores a photo as the sensor saw it and records how to turn it;
// the icon must show it upright, as the upright picture stored as PNG would.
TEST_F(IconImageStoreTest, TurnsJPEGUprightByItsOrientation)
{
    // Large enough that the codec decodes it shrunk.
    const QImage stored = grid({1200, 600}, 3, 2, {red, green, blue, yellow, magenta, cyan});
    // The upright picture is what a viewer should see once the stored pixels are turned as the
    // orientation says. Six different colours make every turn and flip distinguishable.
    struct Case {
        int orientation;
        QImage upright;
    };
    const Case cases[] = {
        {1, stored},
        {2, stored.mirrored(true, false)},
        {3, stored.transformed(QTransform().rotate(180))},
        {6, stored.transformed(QTransform().rotate(90))},
        {8, stored.transformed(QTransform().rotate(270))},
    };
    // Encoded once, so the cases differ in nothing but the inserted orientation.
    const QByteArray jpeg = encoded(stored, "jpeg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QImage icon = storedIcon(withOrientation(jpeg, c.orientation));
        // The expected icon goes through the same store, so cropping and scaling are alike on both
        // sides and just the turning is compared. Unturned, the middle 600 × 600 is scaled by 0.4,
        // which puts the cell edges at 40 and 200 across and at 120 down.
        const QImage expected = storedIcon(encoded(c.upright, "png"));
        // Each probe is at least 20 pixels from every boundary between cells.
        for (const int y : {20, 80, 160, 220})
            for (const int x : {20, 80, 160, 220})
                EXPECT_TRUE(hasColour(icon, {x, y}, expected.pixelColor(x, y)));
    }
}

TEST_F(IconImageStoreTest, ResizesToTheGivenSide)
{
    // The middle 30 × 30 covers columns 60 to 89, wholly inside the green cell of columns 50 to
    // 99. Green in both corners thus shows that the sides were cut off and not squeezed in.
    const auto png = IconImageStore::resizedPNG(grid({150, 30}, 3, 1, {red, green, blue}), 60);
    ASSERT_TRUE(png.has_value());
    const QImage image = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(60, 60));
    EXPECT_TRUE(hasColour(image, {0, 0}, green));
    EXPECT_TRUE(hasColour(image, {59, 59}, green));
    EXPECT_FALSE(IconImageStore::resizedPNG(QImage(), 60).has_value());
}

TEST_F(IconImageStoreTest, BytesThatAreNoPictureGiveNoFile)
{
    const QByteArray cases[] = {
        {},
        "hello, not a picture",
        QByteArray("\x89PNG\r\n\x1A\n", 8),
        QByteArray("\xFF\xD8\xFF", 3),
        QByteArray("GIF89a", 6),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        auto failure = IconImageStore::SaveFailure::tooLarge;
        EXPECT_EQ(IconImageStore::save(storage(), bytes, folderID, slotID, &failure), std::nullopt);
        EXPECT_EQ(failure, IconImageStore::SaveFailure::notAPicture);
    }
    EXPECT_EQ(storedIcons(), QStringList());
}

TEST_F(IconImageStoreTest, EveryImportGetsANewName)
{
    const QByteArray png = encoded(grid({50, 50}, 1, 1, {red}), "png");
    const auto first = IconImageStore::save(storage(), png, folderID, slotID);
    const auto second = IconImageStore::save(storage(), png, folderID, slotID);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const QRegularExpression form(u"^6F9619FF-8B86-D011-B42D-00C04FC964FF-0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D-"
                                  "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"_qs);
    for (const QString& name : {*first, *second}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name.size(), 114);
        EXPECT_TRUE(form.match(name).hasMatch());
    }
    QStringList expected{*first, *second};
    expected.sort();
    EXPECT_EQ(storedIcons(), expected);
}

TEST_F(IconImageStoreTest, WithoutTheGroupIconsGoToThePrivateFallback)
{
    environment.writeGroups({});
    const auto name = IconImageStore::save(storage(), encoded(grid({50, 50}, 1, 1, {red}), "png"), folderID, slotID);
    ASSERT_TRUE(name.has_value());
    const QString path = environment.privateFallback() + u"/Icons/"_qs + *name;
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(storedIcons(), QStringList());
    IconImageStore::deleteIcon(storage(), *name);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IconImageStoreTest, FailedWriteGivesNoName)
{
    // A file where the icon directory should be.
    writeFile(iconDirectory(), "in the way");
    const QByteArray png = encoded(grid({50, 50}, 1, 1, {red}), "png");
    auto failure = IconImageStore::SaveFailure::tooLarge;
    EXPECT_EQ(IconImageStore::save(storage(), png, folderID, slotID, &failure), std::nullopt);
    EXPECT_EQ(failure, IconImageStore::SaveFailure::notWritten);
    EXPECT_EQ(readFileBytes(iconDirectory()), QByteArray("in the way"));
    EXPECT_EQ(QDir(environment.sharedContainer()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Icons"_qs});
}

TEST_F(IconImageStoreTest, DeleteRemovesOnlyThatIcon)
{
    const QByteArray png = encoded(grid({50, 50}, 1, 1, {red}), "png");
    const auto gone = IconImageStore::save(storage(), png, folderID, slotID);
    const auto kept = IconImageStore::save(storage(), png, folderID, slotID);
    ASSERT_TRUE(gone && kept);
    IconImageStore::deleteIcon(storage(), *gone);
    IconImageStore::deleteIcon(storage(), *gone); // already missing: nothing happens
    EXPECT_EQ(storedIcons(), QStringList{*kept});
}

// Names come from an editable file: none of these may reach any file.
TEST_F(IconImageStoreTest, DeleteNeverTouchesUnsafeNames)
{
    const QString storage = environment.sharedContainer();
    const QStringList files{storage + u"/outside.png"_qs, iconDirectory() + u"/keep.png"_qs,
                            iconDirectory() + u"/sub/x.png"_qs};
    for (const QString& file : files)
        writeFile(file, "icon");
    const QString names[] = {u"../outside.png"_qs,
                             u"./keep.png"_qs,
                             u"sub/../keep.png"_qs,
                             u"sub/x.png"_qs,
                             u"."_qs,
                             u".."_qs,
                             u""_qs,
                             u"/"_qs};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        IconImageStore::deleteIcon(storage, name);
        for (const QString& file : files)
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }
}

namespace {

// A picture of one colour as `format`; large pictures of one colour are
// small files.
QByteArray plain(QSize size, const QColor& colour, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // For PNG the setting changes how hard the data is packed and not the pixels.
    writer.setQuality(10); // lossy WebP: quality 100 would be the slow lossless mode
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

} // namespace

// Decoded at four bytes a pixel, 8064 × 6048 takes 195,084,288 bytes, though the file itself is
// small. One probe is enough because the picture has a single colour.
TEST_F(IconImageStoreTest, ImportsCameraSizePictures)
{
    const QColor orange(255, 140, 0);
    const struct {
        QSize size;
        const char* format;
    } rows[] = {
        {{5800, 5800}, "png"},
        {{8064, 6048}, "png"},
        {{8064, 6048}, "webp"},
        {{4032, 3024}, "jpeg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size.width() << "x" << row.size.height() << " " << row.format);
        const QImage icon = storedIcon(plain(row.size, orange, row.format));
        EXPECT_TRUE(hasColour(icon, {120, 120}, orange));
    }
}

TEST_F(IconImageStoreTest, RefusesPicturesAboveTheLimitFromTheirHeader)
{
    const struct {
        QSize size;
        bool accepted;
    } sizes[] = {
        {{10000, 10000}, true},  {{12000, 8333}, true},     {{10001, 10000}, false},
        {{30000, 30000}, false}, {{1, 100'000'001}, false},
    };
    for (const auto& row : sizes) {
        SCOPED_TRACE(testing::Message() << row.size.width() << "x" << row.size.height());
        EXPECT_EQ(PictureReader::acceptsSize(row.size), row.accepted);
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } pictures[] = {
        {"PNG header of 10001 x 10000", pngHeaderOf({10001, 10000})},
        {"PNG header of 30000 x 30000", pngHeaderOf({30000, 30000})},
        {"JPEG header of 30000 x 30000", jpegHeaderOf({30000, 30000})},
        // Whole and decodable, its 15 MB of rows stored as they are:
        // decided from its header all the same.
        {"one-bit PNG of 12000 x 10000", oneBitPalettePng({12000, 10000}, red, 0)},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        WatchedBuffer buffer;
        buffer.setData(picture.bytes);
        buffer.open(QIODevice::ReadOnly);
        PictureReader::Failure readFailure = PictureReader::Failure::notAPicture;
        EXPECT_TRUE(PictureReader::read(
                        buffer, [](QSize stored) { return stored; }, {}, &readFailure)
                        .isNull());
        EXPECT_EQ(readFailure, PictureReader::Failure::tooLarge);
        EXPECT_LT(buffer.furthest, 64 * 1024) << "read beyond the header";
        auto failure = IconImageStore::SaveFailure::notAPicture;
        EXPECT_EQ(IconImageStore::save(storage(), picture.bytes, folderID, slotID, &failure), std::nullopt);
        EXPECT_EQ(failure, IconImageStore::SaveFailure::tooLarge);
    }
    EXPECT_EQ(storedIcons(), QStringList());
}

TEST_F(IconImageStoreTest, OneBitPalettePicturesKeepTheirColour)
{
    const QColor orange(255, 165, 0);
    // The sizes cover no scaling, an exact half, enlarging, and an uneven factor with cropping.
    for (const QSize size : {QSize(240, 240), QSize(480, 480), QSize(100, 100), QSize(977, 601)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QByteArray png = oneBitPalettePng(size, orange);
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        // Makes sure Qt really sees one bit per pixel; otherwise the test could pass without
        // touching the case it is for.
        ASSERT_EQ(QImageReader(&buffer).imageFormat(), QImage::Format_Mono);
        const QImage icon = storedIcon(png);
        // Orange is far from both black and white in at least one channel, so an icon that lost
        // its palette fails. The outer probes sit one pixel from the border, where scaling faults
        // show first.
        for (const QPoint at : {QPoint(1, 1), QPoint(120, 120), QPoint(200, 37), QPoint(238, 238)})
            EXPECT_TRUE(hasColour(icon, at, orange));
    }
}
