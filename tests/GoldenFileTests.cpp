/*
 * Tests the golden file helpers on throwaway directories, whose absolute paths they take as they
 * are. One group creates empty files and checks which names become cases. The other saves a sample
 * picture as the expected file, compares a changed copy with it, and looks at both the verdict and
 * the files left on disk. Rows that expect a mismatch need QUILLO_UPDATE_GOLDEN not to be 1, since
 * updating would rewrite the picture and pass.
 */
#include "GoldenFile.h"
#include "RowName.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

namespace {

// Empty files will do, as cases looks at names only. The ASSERT needs a void function and leaves
// just this helper, not the calling test.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

std::vector<std::string> names(const std::vector<GoldenFile::Case>& cases)
{
    std::vector<std::string> result;
    for (const GoldenFile::Case& c : cases)
        result.push_back(c.name);
    return result;
}

// A picture with greys, colours and transparency, as the widgets have.
QImage sample()
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before the shapes are drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(120, 160, 200));
    painter.drawEllipse(QRectF(4, 4, 24, 20));
    painter.fillRect(QRect(30, 0, 10, 30), QColor(128, 128, 128, 200));
    return image;
}

// Every channel of every pixel moved by `levels`, opaque or not.
QImage shifted(QImage image, int levels)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // In this format pixel() and setPixel() pass the premultiplied values as stored, where
            // no colour may exceed alpha. So alpha is the upper limit: 199 under alpha 200 moved
            // by 3 stops at 200, and a fully transparent pixel stays 0.
            const auto move = [levels, p](int c) { return std::clamp(c + levels, 0, qAlpha(p)); };
            image.setPixel(x, y, qRgba(move(qRed(p)), move(qGreen(p)), move(qBlue(p)), qAlpha(p)));
        }
    return image;
}

// A change to the sample and what must follow. The two flags are separate because a picture of
// another size fails without a difference picture.
struct ImageChange {
    const char* name;
    std::function<QImage(QImage)> change;
    bool matches;
    bool writesDifference;
};

// Each row gets a directory of its own, so no leftover of one row can be seen by the next.
class GoldenImageTest : public ::testing::TestWithParam<ImageChange> {
protected:
    QTemporaryDir directory;
    [[nodiscard]] QString expected() const { return directory.filePath(QStringLiteral("picture.png")); }
};

} // namespace

TEST(GoldenCasesTest, EveryInputInTheDirectoryIsACase)
{
    QTemporaryDir directory;
    for (const char* file : {"sample.json", "sample.normalized.json", "broken.json", "broken.error.txt", "stray.json",
                             "stray.json.fail", "notes.txt"})
        touch(directory.filePath(QString::fromLatin1(file)));
    // A directory named like an input, which must not become a case.
    QDir().mkpath(directory.filePath(QStringLiteral("more.json")));

    EXPECT_EQ(names(GoldenFile::cases(directory.path(), QStringLiteral(".json"), {QStringLiteral(".normalized.json")})),
              (std::vector<std::string>{"broken", "sample", "stray"}));
}

// No output suffixes are given here, so "small.png.diff.png", which ends in ".png", would turn up
// as "small.png.diff" if cases did not know it.
TEST(GoldenCasesTest, TheDifferencePictureOfAFailedComparisonIsNoCase)
{
    QTemporaryDir directory;
    for (const char* file : {"small.png", "small.png.fail", "small.png.diff.png", "large.png"})
        touch(directory.filePath(QString::fromLatin1(file)));

    EXPECT_EQ(names(GoldenFile::cases(directory.path(), QStringLiteral(".png"))),
              (std::vector<std::string>{"large", "small"}));
}

TEST_P(GoldenImageTest, MatchesWithinASmallToleranceAndShowsTheDifferenceOtherwise)
{
    const ImageChange& row = GetParam();
    ASSERT_TRUE(sample().save(expected()));

    EXPECT_EQ(bool(GoldenFile::matchesImage(row.change(sample()), expected())), row.matches);
    EXPECT_EQ(QFile::exists(expected() + QStringLiteral(".fail")), !row.matches);
    // Loading a missing file gives a null image, so isNull() below also tells whether the picture
    // was written.
    const QImage difference(expected() + QStringLiteral(".diff.png"));
    EXPECT_EQ(!difference.isNull(), row.writesDifference);
    if (row.writesDifference) {
        EXPECT_EQ(difference.size(), sample().size());
        // (10, 12) lies inside the sample's ellipse and is touched by each change that writes a
        // difference picture, while (1, 1) is transparent and untouched, so it dims to 0.
        EXPECT_GT(qRed(difference.pixel(10, 12)), 128) << "a changed pixel shows red";
        EXPECT_LT(qRed(difference.pixel(1, 1)), 64) << "an unchanged pixel stays dim";
    }

    // A later match clears what the failure left.
    EXPECT_TRUE(GoldenFile::matchesImage(sample(), expected()));
    EXPECT_FALSE(QFile::exists(expected() + QStringLiteral(".fail")));
    EXPECT_FALSE(QFile::exists(expected() + QStringLiteral(".diff.png")));
}

// The shifts stand on both sides of the tolerance of 2: one and two levels pass, three is the
// first to fail.
INSTANTIATE_TEST_SUITE_P(
    Changes, GoldenImageTest,
    ::testing::Values(
        ImageChange{"the same picture", [](QImage image) { return image; }, true, false},
        ImageChange{"every pixel a grey level darker", [](QImage image) { return shifted(image, -1); }, true, false},
        ImageChange{"every pixel two levels lighter", [](QImage image) { return shifted(image, 2); }, true, false},
        ImageChange{"in another format", [](QImage image) { return image.convertToFormat(QImage::Format_ARGB32); },
                    true, false},
        ImageChange{"every pixel three levels lighter", [](QImage image) { return shifted(image, 3); }, false, true},
        ImageChange{"one pixel changed",
                    [](QImage image) {
                        // Black over the brush colour (120, 160, 200) is 200 levels apart, so a
                        // single pixel is enough to fail the comparison.
                        image.setPixel(10, 12, qRgba(0, 0, 0, 255));
                        return image;
                    },
                    false, true},
        ImageChange{"a shape drawn over it",
                    [](QImage image) {
                        // The painter is a temporary that ends with this statement, so painting is
                        // finished before the image is returned.
                        QPainter(&image).fillRect(QRect(8, 8, 6, 6), Qt::white);
                        return image;
                    },
                    false, true},
        ImageChange{"another size", [](QImage image) { return image.copy(0, 0, 39, 30); }, false, false}),
    RowNamed{});
