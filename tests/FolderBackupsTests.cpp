/*
 * Saves folders through a FolderStore and checks what then lies in folders.json, Icons and Backups
 * of the test environment's shared container. The store reads the time from the fixture's `now`
 * through SharedStore's clock, so a test moves `now` forward between saves to give the next backup
 * its own second and a predictable id. A backup is made by the save that replaces a version: the
 * first save into an empty container makes none. The helpers reduce folders and directories to
 * lists and sets of names, so one expectation compares a whole state.
 */
#include "FolderBackups.h"
#include "FolderStore.h"
#include "FoldersFileWriter.h"
#include "SharedStore.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

// Fixed and in UTC, so that a test can write out the id it expects: a save 60 seconds later makes
// backup 20260504T090100Z, whatever the machine's time zone.
const QDateTime start(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);

// Slot i gets icons[i] as both its icon file and its display name. The list must not be longer
// than a blank folder's slots, as the index is not checked.
QuilloModel folderWith(const QString& name, const QStringList& icons = {})
{
    QuilloModel folder = QuilloModel::blank(name, start);
    for (int i = 0; i < icons.size(); ++i) {
        folder.slots[i].iconFileName = icons[i];
        folder.slots[i].displayName = icons[i];
    }
    return folder;
}

QStringList names(const QList<QuilloModel>& folders)
{
    QStringList result;
    for (const QuilloModel& folder : folders)
        result.append(folder.name);
    return result;
}

// Slots without an icon are skipped, and a file named by several slots counts once.
QSet<QString> iconNames(const QList<QuilloModel>& folders)
{
    QSet<QString> result;
    for (const QuilloModel& folder : folders)
        for (const SlotConfig& slot : folder.slots)
            if (slot.iconFileName)
                result.insert(*slot.iconFileName);
    return result;
}

// Plain files directly in the directory. One that does not exist gives an empty set, so a check
// that only subtracts from the result holds for it too.
QSet<QString> filesIn(const QString& directory)
{
    const QStringList entries = QDir(directory).entryList(QDir::Files);
    return QSet<QString>(entries.begin(), entries.end());
}

} // namespace

class FolderBackupsTest : public WithTestEnvironment {
protected:
    [[nodiscard]] QString storage() const { return environment.sharedContainer(); }
    [[nodiscard]] QString icons() const { return storage() + QStringLiteral("/Icons"); }
    [[nodiscard]] QString backupIcons(const QString& id) const
    {
        return storage() + QStringLiteral("/Backups/") + id + QStringLiteral("/Icons");
    }
    // Each icon's bytes are its own name: reading "a.png" out of a.png later shows that the right
    // file was copied, not just that some file is there.
    void writeIcons(const QStringList& names) const
    {
        for (const QString& name : names)
            writeFile(icons() + QLatin1Char('/') + name, name.toUtf8());
    }
    // Every icon file, in the icon directory or a backup, is named by the
    // folders file or by that backup.
    void expectEveryIconReferenced()
    {
        // The difference goes one way. A file nobody names fails here; a name without a file does
        // not, so tests that need the file itself read it.
        EXPECT_EQ(filesIn(icons()) - iconNames(sharedStore.loadFolders()), QSet<QString>());
        for (const FolderBackups::Backup& backup : FolderBackups::list(storage(), now))
            EXPECT_EQ(filesIn(backupIcons(backup.id)) - iconNames(backup.folders), QSet<QString>())
                << backup.id.toStdString();
    }

    // Declared before sharedStore, whose clock reads it through `this`, so it has a value by the
    // time the clock can first be called.
    QDateTime now = start;
    SharedStore sharedStore{[this] { return now; }};
};

TEST_F(FolderBackupsTest, ASaveKeepsTheVersionItReplacedWithItsIcons)
{
    writeIcons({QStringLiteral("a.png"), QStringLiteral("b.png")});
    FolderStore store(sharedStore);
    QuilloModel folder = folderWith(QStringLiteral("工作"), {QStringLiteral("a.png"), QStringLiteral("b.png")});
    ASSERT_TRUE(store.save(folder));
    EXPECT_TRUE(store.backups().isEmpty()); // there was no file to keep

    now = now.addSecs(60);
    folder.slots[0].iconFileName.reset();
    folder.name = QStringLiteral("工作二");
    ASSERT_TRUE(store.save(folder));
    // The store let a.png go; the backup holds it still.
    EXPECT_FALSE(QFileInfo::exists(icons() + QStringLiteral("/a.png")));
    const QList<FolderBackups::Backup> backups = store.backups();
    ASSERT_EQ(backups.size(), 1);
    // The id is the time of the save that replaced the version, 09:00:00 plus 60 seconds, not the
    // time at which the kept version was written.
    EXPECT_EQ(backups[0].id, QStringLiteral("20260504T090100Z"));
    EXPECT_EQ(names(backups[0].folders), QStringList{QStringLiteral("工作")});
    // b.png is here as well, although the folder still uses it: a backup holds all the icons its
    // version names and does not lean on the icon directory.
    EXPECT_EQ(filesIn(backupIcons(backups[0].id)), (QSet<QString>{QStringLiteral("a.png"), QStringLiteral("b.png")}));
    EXPECT_EQ(readFileBytes(backupIcons(backups[0].id) + QStringLiteral("/a.png")), "a.png");
    expectEveryIconReferenced();
}

TEST_F(FolderBackupsTest, RestoringIsASaveThatBringsBackTheIcons)
{
    writeIcons({QStringLiteral("a.png"), QStringLiteral("c.png")});
    FolderStore store(sharedStore);
    const QuilloModel first = folderWith(QStringLiteral("甲"), {QStringLiteral("a.png")});
    ASSERT_TRUE(store.save(first));
    now = now.addSecs(1);
    ASSERT_TRUE(store.deleteFolder(first));
    now = now.addSecs(1);
    ASSERT_TRUE(store.save(folderWith(QStringLiteral("乙"), {QStringLiteral("c.png")})));
    // Has to hold before the restore, or finding a.png afterwards would not show that it came from
    // the backup.
    ASSERT_FALSE(QFileInfo::exists(icons() + QStringLiteral("/a.png")));

    // Backups are listed newest first, so the last is the one the delete made at 09:00:01, when it
    // replaced the version with 甲.
    const QString id = store.backups().last().id; // the version with 甲
    now = now.addSecs(1);
    ASSERT_TRUE(store.restore(id));
    EXPECT_EQ(names(store.folders()), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(names(sharedStore.loadFolders()), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(readFileBytes(icons() + QStringLiteral("/a.png")), "a.png");
    // The version restoring replaced is a backup of its own, and its icon
    // left the icon directory with it.
    EXPECT_EQ(names(store.backups().first().folders), QStringList{QStringLiteral("乙")});
    EXPECT_FALSE(QFileInfo::exists(icons() + QStringLiteral("/c.png")));
    expectEveryIconReferenced();
}

TEST_F(FolderBackupsTest, RestoringWhatIsNoBackupChangesNothing)
{
    FolderStore store(sharedStore);
    ASSERT_TRUE(store.save(folderWith(QStringLiteral("甲"))));
    now = now.addSecs(1);
    ASSERT_TRUE(store.save(folderWith(QStringLiteral("乙"))));
    // A directory with a folders.json that decodes, so that its name alone can rule it out as a
    // backup.
    QDir().mkpath(storage() + QStringLiteral("/Backups/notes"));
    writeFile(storage() + QStringLiteral("/Backups/notes/folders.json"), "[]");
    const QByteArray before = readFileBytes(storage() + QStringLiteral("/folders.json"));
    // In turn: a well-formed id with no directory, a directory whose name is no time, a path that
    // leads to the real backup made at 09:00:01, and the empty id. The third shows that an id is
    // judged by its form before it is used as a path.
    for (const char* id : {"20990101T000000Z", "notes", "../Backups/20260504T090001Z", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(store.restore(QString::fromLatin1(id)));
        EXPECT_EQ(readFileBytes(storage() + QStringLiteral("/folders.json")), before);
        EXPECT_EQ(store.folders().size(), 2);
    }
}

TEST_F(FolderBackupsTest, ABackupThatCannotBeMadeFailsTheSave)
{
    FolderStore store(sharedStore);
    ASSERT_TRUE(store.save(folderWith(QStringLiteral("甲"))));
    // A plain file in the directory's place makes creating anything below it fail. The first save
    // made no backup, so the name is still free.
    writeFile(storage() + QStringLiteral("/Backups"), "not a directory");
    const QByteArray before = readFileBytes(storage() + QStringLiteral("/folders.json"));
    EXPECT_FALSE(store.save(folderWith(QStringLiteral("乙"))));
    // Neither the file nor the store's list has taken 乙: the backup must succeed before a save
    // changes either.
    EXPECT_EQ(readFileBytes(storage() + QStringLiteral("/folders.json")), before);
    EXPECT_EQ(names(store.folders()), QStringList{QStringLiteral("甲")});
}

TEST_F(FolderBackupsTest, AFileThatDoesNotDecodeIsNoBackup)
{
    // JSON cut off in the middle. The save may replace it, but there are no folders in it to keep.
    writeFile(storage() + QStringLiteral("/folders.json"), "[{");
    FolderStore store(sharedStore);
    ASSERT_TRUE(store.save(folderWith(QStringLiteral("甲"))));
    EXPECT_TRUE(store.backups().isEmpty());
    // The directory may be missing or empty; what fails is one that has something in it.
    EXPECT_FALSE(QDir(storage() + QStringLiteral("/Backups")).exists() &&
                 !QDir(storage() + QStringLiteral("/Backups")).isEmpty());
}

// What a save killed on the way can leave in the backups directory: no
// backup, and gone with the next backup made.
TEST_F(FolderBackupsTest, WhatAKilledSaveLeftIsNoBackup)
{
    const struct {
        const char* what;
        QString directory; // in Backups
        QStringList files; // in that directory
    } rows[] = {
        {"the directory alone", QStringLiteral("20260504T080000Z"), {}},
        {"icons without the folders file", QStringLiteral("20260504T080000Z"), {QStringLiteral("Icons/a.png")}},
        {"an earlier release's backup before its rename",
         QStringLiteral(".new-1"),
         {QStringLiteral("folders.json"), QStringLiteral("Icons/a.png")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Takes the container away, so the save below builds it anew. The store is created after
        // this, or it would still hold the row before's folders.
        QDir(storage()).removeRecursively();
        FolderStore store(sharedStore);
        ASSERT_TRUE(store.save(folderWith(QStringLiteral("甲"))));
        const QString left = storage() + QStringLiteral("/Backups/") + row.directory;
        ASSERT_TRUE(QDir().mkpath(left + QStringLiteral("/Icons")));
        // "[]" decodes as an empty list, so in the last row the folders file is readable and the
        // directory's name is what disqualifies it.
        for (const QString& file : row.files)
            writeFile(left + QLatin1Char('/') + file, "[]");
        EXPECT_TRUE(store.backups().isEmpty());

        // The leftover's id is an hour before `start`, so the new backup gets another directory,
        // and the leftover disappears by being cleared away, not by being overwritten.
        ASSERT_TRUE(store.save(folderWith(QStringLiteral("乙"))));
        const QList<FolderBackups::Backup> backups = store.backups();
        ASSERT_EQ(backups.size(), 1);
        EXPECT_EQ(names(backups[0].folders), QStringList{QStringLiteral("甲")});
        EXPECT_FALSE(QFileInfo::exists(left));
        EXPECT_EQ(names(sharedStore.loadFolders()), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    }
}

QList<qint64> everyMinute(int count)
{
    QList<qint64> minutes;
    for (qint64 m = 1; m <= count; ++m)
        minutes.append(m);
    return minutes;
}

// The first minute of each day: day 0 gives 1, day 1 gives 1441, day 10 gives 14401.
QList<qint64> everyDay(int count)
{
    QList<qint64> minutes;
    for (qint64 d = 0; d < count; ++d)
        minutes.append(d * 24 * 60 + 1);
    return minutes;
}

// Saves at these minutes after the start; the backups that stay.
TEST_F(FolderBackupsTest, KeepsTheNewestAndOnePerDay)
{
    // For 25 saves in a day, minutes 6 to 25 are the newest 20 and minute 1 is the day's oldest,
    // which makes 21. For 40 days, days 10 to 39 are the last 30, so 14401 is the oldest minute
    // that stays.
    const struct {
        const char* name;
        QList<qint64> minutes;
        int expected;          // backups left
        QList<qint64> staying; // some of the minutes whose backups must stay
    } rows[] = {
        {"fewer than the bound", {1, 2, 3}, 3, {1, 2, 3}},
        {"25 in one day: the newest 20 and the day's oldest", everyMinute(25), 21, {1, 6, 25}},
        {"one a day for 40 days: the last 30 days'", everyDay(40), 30, {10 * 24 * 60 + 1}},
        {"30 in one second: the newest 20 and the second's first", QList<qint64>(30, 0), 21, {0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(storage()).removeRecursively();
        const QList<qint64>& minutes = row.minutes;
        now = start;
        FolderStore store(sharedStore);
        // Replaces nothing and so makes no backup; from here each save makes one, and the number
        // of minutes is the number of backups made.
        ASSERT_TRUE(store.save(folderWith(QStringLiteral("起"))));
        for (qsizetype i = 0; i < minutes.size(); ++i) {
            now = start.addSecs(minutes[i] * 60);
            ASSERT_TRUE(store.save(folderWith(QString::number(i))));
        }
        const QList<FolderBackups::Backup> backups = store.backups();
        EXPECT_EQ(backups.size(), row.expected);
        QSet<QString> ids;
        for (const auto& backup : backups)
            ids.insert(backup.id);
        // Minute 0 thirty times gives thirty backups of one second. The plain id looked up here
        // belongs to the first of them.
        for (qint64 m : row.staying)
            EXPECT_TRUE(ids.contains(start.addSecs(m * 60).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")))) << m;
        EXPECT_EQ(backups.first().keptAt, now);
        // The newest backup holds the version the last save replaced.
        EXPECT_EQ(names(backups.first().folders).last(), QString::number(minutes.size() - 2));
    }
}

TEST_F(FolderBackupsTest, RemovingABackupRemovesTheIconsOnlyItHeld)
{
    writeIcons({QStringLiteral("a.png"), QStringLiteral("b.png")});
    FolderStore store(sharedStore);
    QuilloModel folder = folderWith(QStringLiteral("甲"), {QStringLiteral("a.png"), QStringLiteral("b.png")});
    ASSERT_TRUE(store.save(folder));
    now = now.addSecs(1);
    folder.slots[0].iconFileName.reset();
    ASSERT_TRUE(store.save(folder));
    const QString id = store.backups().first().id;
    // Works on the directory alone, without going through the store.
    ASSERT_TRUE(FolderBackups::remove(storage(), id));
    EXPECT_FALSE(QFileInfo::exists(storage() + QStringLiteral("/Backups/") + id));
    // b.png is the folders file's still; a.png is nowhere.
    EXPECT_EQ(readFileBytes(icons() + QStringLiteral("/b.png")), "b.png");
    // Walks the whole container, so a copy of a.png left in any directory is found.
    QDirIterator files(storage(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        EXPECT_NE(QFileInfo(path).fileName(), QStringLiteral("a.png")) << path.toStdString();
    }
    expectEveryIconReferenced();
}
