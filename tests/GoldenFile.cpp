/*
 * Compares test output with stored files and returns the outcome as a gtest assertion. Both
 * matchers resolve the relative name with path(), try to rewrite the expected file when updating()
 * says so, and otherwise compare. They end by removing an earlier ".fail" file or by writing a new
 * one through mismatch().
 */
#include "GoldenFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace GoldenFile {

namespace {

bool updating()
{
    return qEnvironmentVariable("QUILLO_UPDATE_GOLDEN") == QLatin1String("1");
}

bool write(const QString& file, const QByteArray& bytes)
{
    // QFile does not create missing directories, so the first golden file of a new subdirectory
    // needs this.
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
    const QString fail = expected + QStringLiteral(".fail");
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
    // Stops at the end of the shorter text too: "a" against "a\nb" gives 2.
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    return line + 1;
}

} // namespace

QString path(const QString& relative)
{
    return QStringLiteral(QUILLO_GOLDEN_DIR "/") + relative;
}

QByteArray read(const QString& relative)
{
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

::testing::AssertionResult matchesText(const QByteArray& actual, const QString& relative)
{
    const QString expected = path(relative);
    // If the write fails, the comparison below still decides the result.
    if (updating() && write(expected, actual))
        return ::testing::AssertionSuccess();
    // read() gives empty bytes for a missing file, so without this check empty output would match
    // a file that does not exist.
    if (!QFileInfo::exists(expected))
        return mismatch(expected, actual, "no expected file");
    const QByteArray wanted = read(relative);
    if (wanted == actual) {
        QFile::remove(expected + QStringLiteral(".fail"));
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
    const QImage wanted(expected);
    if (wanted.isNull())
        return mismatch(expected, png(actual), "no expected picture");
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // QImage's equality also compares formats, so both sides are converted first; a loaded PNG
    // need not have the format of a grabbed window.
    if (wanted.convertToFormat(format) == actual.convertToFormat(format)) {
        QFile::remove(expected + QStringLiteral(".fail"));
        return ::testing::AssertionSuccess();
    }
    return mismatch(expected, png(actual),
                    wanted.size() == actual.size() ? "pixels differ from" : "the size differs from");
}

} // namespace GoldenFile
