/*
 * Runs the separate quillo-tool program on one picture file per case, importing it for a fixed
 * folder and slot. The storage directory is removed before each case, so exit code, both output
 * streams and the Icons directory describe that run alone. Success prints the stored file's name;
 * a refusal prints only to standard error and stores nothing.
 */
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QProcess>

namespace {

const QString folderID = QStringLiteral("7D444840-9DC0-11D1-B245-5FFDCE74FAD2");
const QString slotID = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

ToolRun importIcon(const QString& storage, const QString& picture)
{
    QProcess tool;
    tool.setProcessEnvironment(programEnvironment());
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-tool"),
               {QStringLiteral("--storage"), storage, QStringLiteral("import-icon"), picture,
                QStringLiteral("--folder"), folderID, QStringLiteral("--slot"), slotID});
    // ASSERT_TRUE cannot be used in a function that returns a value, so a timeout is recorded here
    // and the run is still returned.
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(QuilloToolImportTest, StoresAnIconOrSaysWhyNot)
{
    TestEnvironment environment;
    const QString storage = environment.root() + QStringLiteral("/storage");
    // 1 亿 is 100 million: 30000 x 30000 gives 900 million pixels and 12000 x 10000 gives 120
    // million.
    const QString tooLarge = QStringLiteral("图片太大（超过 1 亿像素），请选择一张较小的图片。\n");
    const struct {
        const char* name;
        QByteArray bytes;
        int exitCode;
        QString err; // empty: an icon is stored
    } rows[] = {
        {"a picture", png({300, 200}), 0, {}},
        {"PNG header of 30000 x 30000", pngHeaderOf({30000, 30000}), 1, tooLarge},
        {"JPEG header of 30000 x 30000", jpegHeaderOf({30000, 30000}), 1, tooLarge},
        // Whole and decodable; the tool used to decode it to find out why
        // the store refused it.
        {"one-bit PNG of 12000 x 10000", oneBitPalettePng({12000, 10000}, Qt::red), 1, tooLarge},
        {"not a picture", "not a picture", 1, QStringLiteral("%1: not a readable picture\n")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(storage).removeRecursively();
        const QString picture = environment.root() + QStringLiteral("/picture");
        writeFile(picture, row.bytes);
        const ToolRun run = importIcon(storage, picture);
        EXPECT_EQ(run.exitCode, row.exitCode);
        // A missing Icons directory also lists as empty, so refusals pass whether or not it was
        // created.
        const QStringList icons = QDir(storage + QStringLiteral("/Icons")).entryList(QDir::Files);
        if (row.err.isEmpty()) {
            EXPECT_EQ(run.err, QString());
            // Stops the whole test, since first() needs a non-empty list.
            ASSERT_EQ(icons.size(), 1);
            EXPECT_EQ(run.out, icons.first() + QLatin1Char('\n'));
            // The 300 x 200 source must come out square.
            EXPECT_EQ(QImageReader(storage + QStringLiteral("/Icons/") + icons.first()).size(), QSize(240, 240));
        } else {
            // Only the unreadable picture's message has a %1, filled with the picture's path;
            // arg() without a marker would log a warning.
            EXPECT_EQ(run.err, row.err.contains(QLatin1String("%1")) ? row.err.arg(picture) : row.err);
            EXPECT_EQ(run.out, QString());
            EXPECT_EQ(icons, QStringList());
        }
    }
}
