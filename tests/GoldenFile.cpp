/*
 * Compares output with expected files and leaves evidence on disk when they differ. matchesText
 * and matchesImage take the same path: resolve the name, in update mode rewrite the expected file
 * and pass, fail if there is none, else compare. A failure goes through mismatch, which writes the
 * actual output beside the expected file, and a later match removes such leftovers. matchesImage
 * and alike share one pixel comparison, and cases lists the inputs while passing over what these
 * functions write.
 */
#include "GoldenFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace GoldenFile {

namespace {

// Added behind the full file name: "a.json.fail" no longer ends in ".json" and so drops out of
// cases by itself. The difference picture still ends in ".png" and has to be left out explicitly
// there.
const QString failSuffix = QStringLiteral(".fail");
const QString diffSuffix = QStringLiteral(".diff.png");
// Premultiplied, so that the colour of a fully transparent pixel, which nobody sees, is zero on
// both sides and cannot count as a difference.
constexpr QImage::Format compared = QImage::Format_ARGB32_Premultiplied;

// Just the value "1" switches updating on; "0" or "true" leave the comparison in place.
bool updating()
{
    return qEnvironmentVariable("QUILLO_UPDATE_GOLDEN") == QLatin1String("1");
}

// Creates missing parent directories and replaces an existing file. False when the file cannot be
// opened or takes fewer bytes than given.
bool write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

::testing::AssertionResult mismatch(const QString& expected, const QByteArray& actual, const std::string& why)
{
    const QString fail = expected + failSuffix;
    write(fail, actual);
    return ::testing::AssertionFailure() << why << ": " << expected.toStdString() << "; what came out is in "
                                         << fail.toStdString();
}

// The first line where the texts part, counted from 1.
int firstDifferentLine(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> a = expected.split('\n');
    const QList<QByteArray> b = actual.split('\n');
    int line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    return line + 1;
}

// The largest gap of the four channels, not their sum: (10, 20, 30, 255) and (12, 17, 30, 255) are
// 3 apart.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// Both pictures in the compared format and of one size.
struct Difference {
    int pixels = 0;
    // Taken over the counted pixels only, so it stays 0 when all gaps are within the tolerance.
    int largest = 0;
    QImage picture;
};

// Reads both pictures as raw 32-bit pixels over the width and height of the first, so the caller
// must compare the sizes and convert the formats beforehand.
Difference difference(const QImage& wanted, const QImage& actual)
{
    Difference result;
    result.picture = QImage(wanted.size(), QImage::Format_RGB32);
    for (int y = 0; y < wanted.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.picture.scanLine(y));
        for (int x = 0; x < wanted.width(); ++x) {
            const int distance = channelDistance(a[x], b[x]);
            // A quarter of the grey, weighted by alpha: opaque white gives 255 * 255 / 255 / 4 =
            // 63 and a transparent pixel 0, so the background stays far darker than any red mark.
            const int dimmed = qGray(a[x]) * qAlpha(a[x]) / 255 / 4;
            if (distance > imageTolerance) {
                ++result.pixels;
                result.largest = std::max(result.largest, distance);
                // The smallest counted distance, 3, gives red 131, and from 127 on it is capped at
                // 255.
                out[x] = qRgb(std::min(255, 128 + distance), 0, 0);
            } else {
                out[x] = qRgb(dimmed, dimmed, dimmed);
            }
        }
    }
    return result;
}

} // namespace

// QUILLO_GOLDEN_DIR has to be a string literal, as it is joined to the "/" at compile time.
QString path(const QString& relative)
{
    return QDir::isAbsolutePath(relative) ? relative : QStringLiteral(QUILLO_GOLDEN_DIR "/") + relative;
}

std::vector<Case> cases(const QString& directory, const QString& inputSuffix, const QStringList& outputSuffixes)
{
    std::vector<Case> found;
    // Subdirectories are left out, and a directory that does not exist gives an empty list and so
    // no cases.
    const QStringList names = QDir(path(directory)).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const auto isOutput = [&name](const QString& suffix) { return name.endsWith(suffix); };
        // An output may end in the input suffix too, as "sample.normalized.json" does with
        // ".json", so the input suffix alone does not decide.
        if (!name.endsWith(inputSuffix) || isOutput(diffSuffix) ||
            std::any_of(outputSuffixes.begin(), outputSuffixes.end(), isOutput))
            continue;
        found.push_back(Case{name.chopped(inputSuffix.size()).toStdString()});
    }
    return found;
}

// A file that cannot be opened reads as empty, just like an empty one; callers that need to tell
// them apart must check first.
QByteArray read(const QString& relative)
{
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

::testing::AssertionResult matchesText(const QByteArray& actual, const QString& relative)
{
    const QString expected = path(relative);
    // If the write fails, the && lets the usual comparison run instead of passing.
    if (updating() && write(expected, actual))
        return ::testing::AssertionSuccess();
    // Needed before read: without it, empty output would match a file that is not there.
    if (!QFileInfo::exists(expected))
        return mismatch(expected, actual, "no expected file");
    const QByteArray wanted = read(relative);
    if (wanted == actual) {
        QFile::remove(expected + failSuffix);
        return ::testing::AssertionSuccess();
    }
    return mismatch(expected, actual,
                    "differs from line " + std::to_string(firstDifferentLine(wanted, actual)) + " of");
}

::testing::AssertionResult matchesImage(const QImage& actual, const QString& relative)
{
    const QString expected = path(relative);
    if (updating() && write(expected, png(actual)))
        return ::testing::AssertionSuccess();
    // A missing file and one that cannot be decoded both load as a null image, and converting that
    // keeps it null.
    const QImage wanted = QImage(expected).convertToFormat(compared);
    if (wanted.isNull())
        return mismatch(expected, png(actual), "no expected picture");
    // Must come before difference, which relies on equal sizes; hence no difference picture for
    // this case.
    if (wanted.size() != actual.size())
        return mismatch(expected, png(actual), "the size differs from");
    const Difference diff = difference(wanted, actual.convertToFormat(compared));
    if (diff.pixels == 0) {
        QFile::remove(expected + failSuffix);
        QFile::remove(expected + diffSuffix);
        return ::testing::AssertionSuccess();
    }
    write(expected + diffSuffix, png(diff.picture));
    return mismatch(expected, png(actual),
                    std::to_string(diff.pixels) + " pixels differ by up to " + std::to_string(diff.largest) +
                        " levels (the difference is in " + (expected + diffSuffix).toStdString() + ") from");
}

::testing::AssertionResult alike(const QImage& actual, const QImage& wanted)
{
    // Works in memory only and pays no heed to update mode. Both sides are converted below, as
    // either may come in any format.
    if (wanted.size() != actual.size())
        return ::testing::AssertionFailure() << "the sizes differ";
    const Difference diff = difference(wanted.convertToFormat(compared), actual.convertToFormat(compared));
    if (diff.pixels == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff.pixels << " pixels differ by up to " << diff.largest << " levels";
}

} // namespace GoldenFile
