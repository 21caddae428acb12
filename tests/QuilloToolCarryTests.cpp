/*
 * Runs quillo-tool as a separate process on storage directories of the test's own and checks how
 * it exports, imports, lists backups and restores. SetUp() fills the directory `here` with two
 * folders, one of them with an icon; `there` starts empty and receives the imports. Each step goes
 * through tool(), which returns exit code and output. The results are then read back from disk,
 * through a SharedStore or as plain bytes.
 */
#include "CanonicalUuid.h"
#include "FolderExportFile.h"
#include "FoldersFileWriter.h"
#include "SharedStore.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>

namespace {

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// Puts --storage before the command, so no run touches the real storage, and blocks until the tool
// has ended. A timeout is recorded as a failure, but the function still returns what it has,
// because ASSERT_ macros cannot be used in a function that returns a value.
ToolRun tool(const QString& storage, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = programEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-tool"),
                  QStringList{QStringLiteral("--storage"), storage} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The size matters: the import test expects the icon to come out at 240 by 240 again.
QByteArray png()
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList namesIn(SharedStore& store)
{
    QStringList names;
    for (const QuilloModel& folder : store.loadFolders())
        names.append(folder.name);
    return names;
}

} // namespace

class QuilloToolCarryTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        // The icon fills one slot of the first folder and the second folder stays blank, which is
        // where the counts in "工作 (1), 家 (0)" come from.
        work.slots[0].iconFileName = QStringLiteral("red.png");
        work.slots[0].displayName = QStringLiteral("红");
        writeFile(here + QStringLiteral("/Icons/red.png"), png());
        ASSERT_TRUE(FoldersFileWriter(hereStore).save({work, QuilloModel::blank(QStringLiteral("家"))}));
    }
    [[nodiscard]] QString path(const char* name) const
    {
        return environment.root() + QLatin1Char('/') + QLatin1String(name);
    }

    // Members are initialised in the order they are declared, so both paths have to stand before
    // the stores built from them. `environment` belongs to the base class and is ready by then.
    const QString here = environment.root() + QStringLiteral("/here");
    const QString there = environment.root() + QStringLiteral("/there");
    SharedStore hereStore{here};
    SharedStore thereStore{there};
    QuilloModel work = QuilloModel::blank(QStringLiteral("工作"));
};

TEST_F(QuilloToolCarryTest, ExportsAndImportsFoldersWithTheirIcons)
{
    // Two exports of the same store: one with all folders, one with a single folder picked by its
    // id.
    ASSERT_EQ(tool(here, {QStringLiteral("export"), path("all.quillo")}).exitCode, 0);
    ASSERT_EQ(tool(here, {QStringLiteral("export"), QStringLiteral("--folder"), CanonicalUuid::toString(work.id),
                          path("work.quillo")})
                  .exitCode,
              0);
    const ToolRun all = tool(there, {QStringLiteral("import"), path("all.quillo")});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, QStringLiteral("工作 (1), 家 (0)\n"));
    // This file holds a folder that the first import has already brought in. It is added as a
    // further folder and does not replace the first.
    const ToolRun one = tool(there, {QStringLiteral("import"), path("work.quillo")});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(namesIn(thereStore), (QStringList{QStringLiteral("工作"), QStringLiteral("家"), QStringLiteral("工作")}));
    const QList<QuilloModel> imported = thereStore.loadFolders();
    // The first import keeps the id. The second has to give a new one, since two folders with one
    // id could not be told apart.
    EXPECT_EQ(imported[0].id, work.id);
    EXPECT_NE(imported[2].id, work.id);
    // Each import stores its own icon file, so the two copies of the folder do not share one.
    EXPECT_EQ(QDir(there + QStringLiteral("/Icons")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(QImage(there + QStringLiteral("/Icons/") + *imported[2].slots[0].iconFileName).size(), QSize(240, 240));
}

TEST_F(QuilloToolCarryTest, RefusesWithAMessageAndChangesNothing)
{
    // The length is given because the bytes contain zeros, at which QByteArray would otherwise
    // stop reading.
    writeFile(path("damaged.quillo"), QByteArray("\x89QUILLO\n\0\0\0\1\0\0\1\0[", 17));
    writeFile(path("foreign.quillo"), "PK\x03\x04");
    const QString garbled = FolderExportFile::message(FolderExportFile::Failure::damaged);
    // Exit code 1 stands for a request that could not be carried out, 2 for a missing argument. An
    // empty `err` means that the message is not compared, as for the unknown folder.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString err;
    } rows[] = {
        {"a damaged file",
         {QStringLiteral("import"), path("damaged.quillo")},
         1,
         path("damaged.quillo") + QStringLiteral(": ") + garbled + QLatin1Char('\n')},
        {"a foreign file",
         {QStringLiteral("import"), path("foreign.quillo")},
         1,
         path("foreign.quillo") + QStringLiteral(": ") +
             FolderExportFile::message(FolderExportFile::Failure::notAnExport) + QLatin1Char('\n')},
        {"no file",
         {QStringLiteral("import"), path("missing.quillo")},
         1,
         path("missing.quillo") + QStringLiteral(": ") +
             FolderExportFile::message(FolderExportFile::Failure::notReadable) + QLatin1Char('\n')},
        {"import without a file", {QStringLiteral("import")}, 2, QStringLiteral("usage: quillo-tool import FILE\n")},
        {"an unknown folder",
         {QStringLiteral("export"), QStringLiteral("--folder"), CanonicalUuid::toString(QUuid::createUuid()),
          path("x.quillo")},
         1,
         {}},
        {"export without a file",
         {QStringLiteral("export")},
         2,
         QStringLiteral("usage: quillo-tool export [--folder ID] OUT\n")},
        {"an unknown backup",
         {QStringLiteral("restore"), QStringLiteral("20200101T000000Z")},
         1,
         QStringLiteral("20200101T000000Z: no such backup (quillo-tool backups lists them)\n")},
    };
    // All rows run one after another on the same store without a reset. That works because every
    // one of them has to leave folders.json as it was, byte for byte.
    const QByteArray before = readFileBytes(here + QStringLiteral("/folders.json"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ToolRun run = tool(here, row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode);
        if (!row.err.isEmpty()) {
            EXPECT_EQ(run.err, row.err);
        }
        EXPECT_EQ(readFileBytes(here + QStringLiteral("/folders.json")), before);
        // Only the row with the unknown folder names this file; a refused export must not leave
        // one behind.
        EXPECT_FALSE(QFileInfo::exists(path("x.quillo")));
    }
}

TEST_F(QuilloToolCarryTest, ListsAndRestoresBackups)
{
    // SetUp() has saved once, but that save replaced nothing, so there is no backup yet. The next
    // save replaces the two folders and thereby makes the first one.
    EXPECT_EQ(tool(here, {QStringLiteral("backups")}).out, QString());
    ASSERT_TRUE(FoldersFileWriter(hereStore).save({QuilloModel::blank(QStringLiteral("新"))}));
    const ToolRun listed = tool(here, {QStringLiteral("backups")});
    EXPECT_EQ(listed.exitCode, 0);
    // Only tabs separate here, so a count of 3 also shows that a single backup is listed: two
    // lines of three fields would give 5. The first field is the name that `restore` takes, the
    // last sums up the folders.
    const QStringList fields = listed.out.trimmed().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 3) << listed.out.toStdString();
    EXPECT_EQ(fields[2], QStringLiteral("工作 (1), 家 (0)"));
    ASSERT_EQ(tool(here, {QStringLiteral("restore"), fields[0]}).exitCode, 0);
    EXPECT_EQ(namesIn(hereStore), (QStringList{QStringLiteral("工作"), QStringLiteral("家")}));
    // The version the restore replaced is listed now too.
    EXPECT_TRUE(tool(here, {QStringLiteral("backups")}).out.contains(QStringLiteral("\t新 (0)\n")));
}
