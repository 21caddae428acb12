#include "AppStoreApplicationSearch.h"
#include "BackupsModel.h"
#include "BackupsTexts.h"
#include "FolderExportFile.h"
#include "FolderStore.h"
#include "SharedStore.h"
#include "TestDesktop.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Googletest finds this by argument-dependent lookup, which for QString searches the global
// namespace; inside the unnamed namespace below it would not be found.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Names the first `configured` slots and leaves the rest blank. The named ones are what a summary
// counts: folderNamed("工作", 5) is listed as "工作（5 个图标）". The count must not exceed the number of
// slots.
QuilloModel folderNamed(const QString& name, int configured = 0)
{
    QuilloModel folder = QuilloModel::blank(name);
    for (int i = 0; i < configured; ++i)
        folder.slots[i].displayName = QStringLiteral("位置 %1").arg(i + 1);
    return folder;
}

// Keeps the store's order, so comparing the result checks the order of folders as well as their
// names.
QStringList names(const QList<QuilloModel>& folders)
{
    QStringList result;
    for (const QuilloModel& folder : folders)
        result.append(folder.name);
    return result;
}

// Members are built in the order declared: folders takes sharedStore and must stay below it. The
// directory elsewhere is apart from the store, so exported files never mix with stored ones.
class BackupsModelTest : public WithTestEnvironment {
protected:
    TestDesktop desktop;
    SharedStore sharedStore;
    AppStoreApplicationSearch appStore;
    FolderStore folders{sharedStore};
    QTemporaryDir elsewhere;

    // Two saves: the first version is the one backup.
    void saveTwoVersions()
    {
        ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("工作"), 5)));
        // Replaces a list that held only 工作, so the backup names that folder alone and not 家.
        ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("家"), 3)));
    }
};

} // namespace

TEST_F(BackupsModelTest, ListsTheVersionsWithTheirFoldersAndSlotCounts)
{
    saveTwoVersions();
    const BackupsModel backups(desktop.services(folders, appStore));

    ASSERT_EQ(backups.versions().size(), 1);
    const BackupVersionRow row = backups.versions().first();
    EXPECT_EQ(row.summary, QStringLiteral("工作（5 个图标）"));
    EXPECT_EQ(row.id, folders.backups().first().id);
    EXPECT_EQ(row.time, BackupsTexts::time(folders.backups().first().keptAt));
    EXPECT_EQ(row.accessibilityLabel, QStringLiteral("恢复 %1 的版本：工作（5 个图标）").arg(row.time));
}

TEST_F(BackupsModelTest, RestoresAVersionAfterAskingAndKeepsTheCurrentOne)
{
    saveTwoVersions();
    BackupsModel backups(desktop.services(folders, appStore));

    // The argument is a row of versions(), and row 0 is the only backup here.
    backups.askRestore(0);
    ASSERT_TRUE(backups.asks());
    EXPECT_TRUE(backups.questionMessage().contains(QStringLiteral("工作（5 个图标）")));
    EXPECT_EQ(names(folders.folders()).size(), 2) << "nothing before the answer";

    backups.confirm();
    EXPECT_FALSE(backups.asks());
    EXPECT_EQ(names(folders.folders()), QStringList{QStringLiteral("工作")});
    EXPECT_EQ(backups.noticeTitle(), QStringLiteral("已恢复"));
    // The version the restore replaced is a backup too.
    ASSERT_EQ(backups.versions().size(), 2);
    // The newest backup comes first: it holds both folders, as they stood just before the restore,
    // and the older one moves to row 1.
    EXPECT_TRUE(backups.versions().first().summary.contains(QStringLiteral("工作（5 个图标）、家（3 个图标）")));
}

TEST_F(BackupsModelTest, CancellingARestoreChangesNothing)
{
    saveTwoVersions();
    BackupsModel backups(desktop.services(folders, appStore));

    backups.askRestore(0);
    backups.cancel();

    EXPECT_FALSE(backups.asks());
    EXPECT_FALSE(backups.showsNotice());
    EXPECT_EQ(names(folders.folders()), (QStringList{QStringLiteral("工作"), QStringLiteral("家")}));
    EXPECT_EQ(backups.versions().size(), 1);
}

TEST_F(BackupsModelTest, ABackupGoneMeanwhileIsSaidAndNothingChanges)
{
    saveTwoVersions();
    BackupsModel backups(desktop.services(folders, appStore));
    backups.askRestore(0);
    // Deletes the backup behind the model's back while its question is open, so confirm() has to
    // find out that the listed row no longer exists.
    ASSERT_TRUE(FolderBackups::remove(*sharedStore.directory(), folders.backups().first().id));

    backups.confirm();

    EXPECT_EQ(backups.noticeTitle(), QStringLiteral("无法恢复"));
    EXPECT_EQ(names(folders.folders()), (QStringList{QStringLiteral("工作"), QStringLiteral("家")}));
    // The failed restore also refreshes the list, so the vanished row cannot be chosen again.
    EXPECT_TRUE(backups.versions().isEmpty());
}

// One way of exporting, with the folder names expected to arrive, in order.
struct ExportRow {
    const char* name;
    bool all;
    QStringList imported;
};

void PrintTo(const ExportRow& row, std::ostream* out)
{
    *out << row.name;
}

class BackupsExportTest : public BackupsModelTest, public ::testing::WithParamInterface<ExportRow> {};

// Exported here, imported into another storage directory after asking.
TEST_P(BackupsExportTest, CarriesFoldersToAnotherStorageDirectory)
{
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("工作"), 5)));
    // The slash cannot stand in a file name: the suggested name turns it into "_", while the
    // folder itself must keep it through export and import.
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("家/客厅"), 3)));
    BackupsModel backups(desktop.services(folders, appStore));
    const QString file = elsewhere.filePath(QStringLiteral("out.quillo"));
    // The chooser gives this same path twice, first as the place to export to and later as the
    // file to import.
    desktop.files.answer = file;

    // Folder 1 is the second one saved, 家/客厅.
    GetParam().all ? backups.exportAll() : backups.exportFolder(1);
    QTRY_VERIFY(backups.showsNotice());
    EXPECT_EQ(backups.noticeTitle(), QStringLiteral("已导出"));
    ASSERT_EQ(desktop.files.saved.size(), 1);
    EXPECT_EQ(desktop.files.saved.first().suggestedName,
              GetParam().all ? QStringLiteral("澄屿文件夹.quillo") : QStringLiteral("家_客厅.quillo"));

    QTemporaryDir otherDirectory;
    SharedStore otherShared(otherDirectory.path());
    FolderStore other(otherShared);
    // A folder already present shows that an import adds to the list and does not replace it.
    ASSERT_TRUE(other.save(folderNamed(QStringLiteral("原有"))));
    BackupsModel importing(desktop.services(other, appStore));
    importing.chooseImport();
    QTRY_VERIFY(importing.asks());
    EXPECT_EQ(importing.questionTitle(), QStringLiteral("导入 %1 个文件夹？").arg(GetParam().imported.size()));
    EXPECT_EQ(names(other.folders()), QStringList{QStringLiteral("原有")}) << "nothing before the answer";

    importing.confirm();
    EXPECT_EQ(importing.noticeTitle(), QStringLiteral("已导入"));
    // Imported folders follow the existing ones: exporting all gives 原有, 工作, 家/客厅.
    EXPECT_EQ(names(other.folders()), QStringList{QStringLiteral("原有")} + GetParam().imported);
}

INSTANTIATE_TEST_SUITE_P(Backups, BackupsExportTest,
                         ::testing::Values(ExportRow{"all", true, {QStringLiteral("工作"), QStringLiteral("家/客厅")}},
                                           ExportRow{"one", false, {QStringLiteral("家/客厅")}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BackupsModelTest, AChooserCancelledDoesNothing)
{
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("工作"))));
    BackupsModel backups(desktop.services(folders, appStore));

    backups.exportAll();
    backups.chooseImport();
    // No answer was set, so both choosers count as cancelled. Without waiting for both, the checks
    // below could pass before either had replied.
    QTRY_COMPARE(desktop.files.answered, 2);

    EXPECT_FALSE(backups.asks());
    EXPECT_FALSE(backups.showsNotice());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// A file that cannot be imported and the failure it must be reported as; null bytes mean that no
// file is written at all.
struct Refusal {
    const char* name;
    QByteArray bytes;
    FolderExportFile::Failure failure;
};

void PrintTo(const Refusal& row, std::ostream* out)
{
    *out << row.name;
}

class BackupsImportRefusalTest : public BackupsModelTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BackupsImportRefusalTest, SaysTheFilesMessageAndChangesNothing)
{
    ASSERT_TRUE(folders.save(folderNamed(QStringLiteral("原有"))));
    // Takes the raw bytes of the store's file, so that even a rewrite with the same folders but
    // other bytes would show.
    const QByteArray before = [this] {
        QFile file(*sharedStore.directory() + QStringLiteral("/folders.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString path = elsewhere.filePath(QStringLiteral("in.quillo"));
    // The inner scope closes the file, and so flushes it, before the model reads it.
    if (!GetParam().bytes.isNull()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes);
    }
    BackupsModel backups(desktop.services(folders, appStore));

    // Passes the path directly, so no chooser and no waiting is involved.
    backups.askImport(path);

    EXPECT_FALSE(backups.asks());
    EXPECT_EQ(backups.noticeTitle(), QStringLiteral("无法导入"));
    EXPECT_EQ(backups.noticeMessage(), FolderExportFile::message(GetParam().failure));
    QFile file(*sharedStore.directory() + QStringLiteral("/folders.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// QByteArrayLiteral takes its length from the literal, so the zero bytes in the truncated row are
// kept; a plain C string would end at the first of them.
INSTANTIATE_TEST_SUITE_P(Backups, BackupsImportRefusalTest,
                         ::testing::Values(Refusal{"missing", QByteArray(), FolderExportFile::Failure::notReadable},
                                           Refusal{"foreign", QByteArrayLiteral("PK\x03\x04 not ours"),
                                                   FolderExportFile::Failure::notAnExport},
                                           Refusal{"truncated",
                                                   QByteArrayLiteral("\x89QUILLO\n\x00\x00\x00\x01\x00\x00"),
                                                   FolderExportFile::Failure::damaged}),
                         [](const auto& row) { return std::string(row.param.name); });
