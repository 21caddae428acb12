#include "AppGroup.h"
#include "CanonicalUuid.h"
#include "Clock.h"
#include "FolderDecodeCounter.h"
#include "FoldersFileWriter.h"
#include "SharedStore.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Google Test finds this by argument-dependent lookup, which looks in the namespace of QString,
// the global one. Inside the unnamed namespace below it would not be found, and a failure would
// print the string in a generic form.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The full size is printed first and then at most 60 bytes, so two long arrays that differ late
// still show a difference in length. An array of 60 bytes is printed whole; one of 61 ends in the
// ellipsis.
static void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.size() << " bytes \"" << bytes.left(60).toStdString() << (bytes.size() > 60 ? "…" : "") << '"';
}

namespace {

// A constant time keeps the folders built here independent of the wall clock.
const QDateTime fixedTime(QDate(2025, 3, 1), QTime(8, 30), Qt::UTC);
// When the store's writer keeps a version, as its names show it.
const QDateTime keptAt(QDate(2026, 12, 18), QTime(10, 15), Qt::UTC);

QuilloModel folderNamed(const QString& name)
{
    // The blank folder's own times are overwritten, both with the same value, so a folder compared
    // after a save and a load has known times.
    QuilloModel folder = QuilloModel::blank(name);
    folder.createdAt = folder.updatedAt = fixedTime;
    return folder;
}

// A folder object with only the required keys; the reader fills the rest.
QByteArray minimalFolder(const QUuid& id, const QString& name)
{
    // The name goes into the JSON text unescaped, so callers must pass one without quotes or
    // backslashes.
    return QStringLiteral("{\"id\": \"%1\", \"name\": \"%2\"}").arg(CanonicalUuid::toString(id), name).toUtf8();
}

// Joins folder objects into the array the reader expects: two objects a and b become "[a,\nb]",
// and an empty list becomes "[]".
QByteArray document(const QList<QByteArray>& folders)
{
    return '[' + folders.join(",\n") + ']';
}

// Keeps the order of the folders, so comparing the result with a list checks the order as well as
// the names.
QStringList names(const QList<QuilloModel>& folders)
{
    QStringList result;
    for (const QuilloModel& folder : folders)
        result.append(folder.name);
    return result;
}

// Ten readable folders, the fourth with an id that is no UUID.
QByteArray documentWithOneBadFolder()
{
    QList<QByteArray> folders;
    for (int i = 0; i < 10; ++i)
        folders.append(minimalFolder(QUuid::createUuid(), QString::number(i)));
    // The entry is replaced whole but keeps its name "3", so the id is the one thing wrong with it
    // and the nine others stay readable.
    folders[3] = QByteArrayLiteral("{\"id\": \"not-a-uuid\", \"name\": \"3\"}");
    return document(folders);
}

} // namespace

class SharedStoreTest : public WithTestEnvironment {
protected:
    [[nodiscard]] QString storage() const { return environment.sharedContainer(); }
    [[nodiscard]] QString foldersPath() const { return storage() + QStringLiteral("/folders.json"); }
    [[nodiscard]] QStringList storageEntries() const
    {
        // Backups of the versions replaced have tests of their own.
        QStringList entries =
            QDir(storage()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        entries.removeOne(QStringLiteral("Backups"));
        return entries;
    }

    // Google Test builds a new fixture for each test, so no decoded version passes from one test
    // to the next. The time 10:15:00 on 18 December 2026 gives the "20261218T101500Z" that the
    // tests expect in the names of kept copies.
    SharedStore store{Clock::fixed(keptAt)};
};

TEST_F(SharedStoreTest, SavedFoldersLoadBackEqual)
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("工作"));
    folder.createdAt = folder.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 30), Qt::UTC);
    ASSERT_TRUE(FoldersFileWriter(store).save({folder}));
    // The storage directory is the shared container as long as the environment is left in its
    // standard state. Tests that read foldersPath() after a save through the store rely on this.
    EXPECT_EQ(AppGroup::storageDirectoryURL(), environment.sharedContainer());
    const QList<QuilloModel> loaded = store.loadFolders();
    // An assertion, not an expectation, because first() must not be called on an empty list.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.first(), folder);
}

TEST_F(SharedStoreTest, LoadKeepsFileOrder)
{
    // The names are sorted neither by code point (U+4E59, U+7532, U+4E19) nor in their customary
    // counting order, so a store that sorted them on the way would fail.
    const QList<QuilloModel> folders{folderNamed(QStringLiteral("乙")), folderNamed(QStringLiteral("甲")),
                                     folderNamed(QStringLiteral("丙"))};
    ASSERT_TRUE(FoldersFileWriter(store).save(folders));
    EXPECT_EQ(store.loadFolders(), folders);
}

TEST_F(SharedStoreTest, SavingAnEmptyListWritesAnEmptyArray)
{
    // A non-empty file is written first, so the second save has something to replace and cannot
    // pass by leaving things alone.
    ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("旧"))}));
    ASSERT_TRUE(FoldersFileWriter(store).save({}));
    // The raw file is parsed because a load alone could not tell: it gives an empty list for an
    // empty or broken file too. An empty file does not parse to an array.
    const QJsonDocument written = QJsonDocument::fromJson(readFileBytes(foldersPath()));
    ASSERT_TRUE(written.isArray());
    EXPECT_TRUE(written.array().isEmpty());
    EXPECT_TRUE(store.loadFolders().isEmpty());
}

// Every object of the pretty-printed file lists its keys in sorted order;
// the writer puts one key per line.
TEST_F(SharedStoreTest, WritesIndentedUtf8WithSortedKeys)
{
    QuilloModel folder = folderNamed(QStringLiteral("工作"));
    folder.slots[0].iconFileName = QStringLiteral("a.png");
    folder.slots[0].applicationName = QStringLiteral("微信");
    ASSERT_TRUE(FoldersFileWriter(store).save({folder}));
    const QByteArray bytes = readFileBytes(foldersPath());
    EXPECT_TRUE(bytes.contains("工作")) << "names are written as UTF-8, not escaped";
    EXPECT_GT(bytes.count('\n'), 40) << "the document is indented";

    // A stack with one list of keys for each object open at the current line; the innermost object
    // is last.
    QList<QStringList> open;
    int objects = 0;
    // This works line by line and takes a line that starts with a quote as a key, so it holds only
    // while no array in the file contains bare strings.
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('"')) {
            ASSERT_FALSE(open.isEmpty()) << line.constData();
            // For the line "name": … the closing quote is at index 5, so mid(1, 4) takes the four
            // letters of the key.
            open.last().append(QString::fromUtf8(line.mid(1, line.indexOf('"', 1) - 1)));
        }
        // The closing brace is handled before the opening one, and a key before both. A key whose
        // value is an object therefore goes to the outer object's list, before the new list is
        // pushed.
        if (line.startsWith('}')) {
            ASSERT_FALSE(open.isEmpty());
            const QStringList keys = open.takeLast();
            QStringList sorted = keys;
            sorted.sort();
            EXPECT_EQ(keys, sorted);
            ++objects;
        }
        if (line.endsWith('{'))
            open.append(QStringList());
    }
    // One object for the folder and one for each of its slots. The count also proves that the loop
    // met the objects, since the key checks would pass on a file where none was recognised.
    EXPECT_EQ(objects, 1 + folder.slots.size());
}

TEST_F(SharedStoreTest, SavesIntoPrivateFallbackWithoutSharedContainer)
{
    // The store was built with the fixture, before the groups are withdrawn, so it has to find its
    // directory when it is used and not when it is made. The bundle's info stays, which leaves it
    // the private fallback.
    environment.writeGroups({});
    const QuilloModel folder = folderNamed(QStringLiteral("本地"));
    ASSERT_TRUE(FoldersFileWriter(store).save({folder}));
    EXPECT_TRUE(QFileInfo::exists(environment.privateFallback() + QStringLiteral("/folders.json")));
    EXPECT_FALSE(QFileInfo::exists(foldersPath()));
    EXPECT_EQ(store.loadFolders(), QList<QuilloModel>{folder});
}

// The tool's store reads and writes the folders file of the directory it is
// given, and the storage directory stays as it was.
TEST_F(SharedStoreTest, AStoreOverAGivenDirectoryKeepsToIt)
{
    // The test does not make this directory; the save must succeed all the same.
    const QString directory = environment.root() + QStringLiteral("/exports");
    SharedStore exports(directory);
    const QuilloModel folder = folderNamed(QStringLiteral("导出"));
    ASSERT_TRUE(FoldersFileWriter(exports).save({folder}));
    EXPECT_TRUE(QFileInfo::exists(directory + QStringLiteral("/folders.json")));
    EXPECT_FALSE(QFileInfo::exists(foldersPath()));
    EXPECT_EQ(exports.loadFolders(), QList<QuilloModel>{folder});
    // The fixture's store still looks in the storage directory, where no file was written, so it
    // must not see the exported folder.
    EXPECT_TRUE(store.loadFolders().isEmpty());
}

// A store may end before the timer that lets its decoded version go has
// fired; the timer ends with it.
TEST_F(SharedStoreTest, AStoreEndsWithItsTimers)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("甲"))}));
    {
        SharedStore brief(Clock::now, 10ms);
        ASSERT_EQ(brief.loadFolders().size(), 1);
        QCoreApplication::processEvents(); // starts the timer
    }
    // Started after the store's timer and due later: once it has fired, the
    // store's would have (and touched a store that is gone).
    bool due = false;
    QTimer::singleShot(200ms, [&due] { due = true; });
    EXPECT_TRUE(QTest::qWaitFor([&due] { return due; }));
}

// Whatever is wrong with the file or its place, a load gives an empty list.
struct LoadFailure {
    // Also the last part of the test's name, so it must be unique in the suite and hold only
    // characters Google Test allows there.
    const char* name;
    // Runs before the store exists and brings the environment into the state under test.
    std::function<void(TestEnvironment&)> prepare;
    // Prints the row by its name; without this, Google Test would fall back to dumping the bytes
    // of the struct.
    friend void PrintTo(const LoadFailure& row, std::ostream* out) { *out << row.name; }
};

// Built on the environment alone and not on SharedStoreTest, whose store would exist before the
// row has prepared the place.
class SharedStoreLoadFailureTest : public WithTestEnvironment, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(SharedStoreLoadFailureTest, LoadsAnEmptyList)
{
    GetParam().prepare(environment);
    SharedStore store;
    EXPECT_TRUE(store.loadFolders().isEmpty());
}

// The same path as the fixture's foldersPath(), as a free function because the rows' lambdas have
// an environment but no fixture.
QString sharedFoldersPath(const TestEnvironment& environment)
{
    return environment.sharedContainer() + QStringLiteral("/folders.json");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedStoreLoadFailureTest,
    ::testing::Values(
        LoadFailure{"NoFile", [](TestEnvironment&) {}},
        LoadFailure{"NoStorageDirectory",
                    [](TestEnvironment& environment) {
                        // A readable file in the shared container, but the bundle
                        // is neither entitled to it nor has a private one.
                        writeFile(sharedFoldersPath(environment),
                                  document({minimalFolder(QUuid::createUuid(), QStringLiteral("x"))}));
                        environment.writeInfo({});
                        environment.writeGroups({});
                    }},
        LoadFailure{"FileIsADirectory",
                    [](TestEnvironment& environment) { QDir().mkpath(sharedFoldersPath(environment)); }},
        LoadFailure{"EmptyFile", [](TestEnvironment& environment) { writeFile(sharedFoldersPath(environment), {}); }},
        // A pipe without a writer would block the open, a device feed bytes for ever.
        LoadFailure{"FileIsAPipe",
                    [](TestEnvironment& environment) {
                        QDir().mkpath(environment.sharedContainer());
                        ASSERT_EQ(::mkfifo(QFile::encodeName(sharedFoldersPath(environment)).constData(), 0600), 0);
                    }},
        LoadFailure{"FileIsADevice",
                    [](TestEnvironment& environment) {
                        QDir().mkpath(environment.sharedContainer());
                        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), sharedFoldersPath(environment)));
                    }},
        LoadFailure{"NotJson",
                    [](TestEnvironment& environment) { writeFile(sharedFoldersPath(environment), "[{\"id\": "); }},
        LoadFailure{"ObjectInsteadOfArray",
                    [](TestEnvironment& environment) {
                        writeFile(sharedFoldersPath(environment),
                                  minimalFolder(QUuid::createUuid(), QStringLiteral("x")));
                    }},
        LoadFailure{"OneBadFolderAmongTen",
                    [](TestEnvironment& environment) {
                        writeFile(sharedFoldersPath(environment), documentWithOneBadFolder());
                    }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SharedStoreTest, FolderByIdIsTheFirstMatchInFileOrder)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // Two folders share the id a, and one with another id stands before them. A lookup that
    // returned the first entry of the file, or the last match, would give the wrong name.
    writeFile(foldersPath(), document({minimalFolder(b, QStringLiteral("乙")), minimalFolder(a, QStringLiteral("甲一")),
                                       minimalFolder(a, QStringLiteral("甲二"))}));
    const auto found = store.folder(a);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("甲一"));
    EXPECT_EQ(store.folder(b)->name, QStringLiteral("乙"));
    EXPECT_FALSE(store.folder(QUuid::createUuid()));
}

TEST_F(SharedStoreTest, FolderByIdReadsTheFileEveryTime)
{
    QuilloModel folder = folderNamed(QStringLiteral("旧名"));
    // Asked before there is any file. The empty answer must not be remembered, since the same id
    // is looked up again after the saves.
    EXPECT_FALSE(store.folder(folder.id));
    ASSERT_TRUE(FoldersFileWriter(store).save({folder}));
    folder.name = QStringLiteral("新名");
    ASSERT_TRUE(FoldersFileWriter(store).save({folder}));
    EXPECT_EQ(store.folder(folder.id)->name, QStringLiteral("新名"));
}

// A reader that opened the old file keeps reading the whole old file: the
// new one is moved into place, never written over the old bytes.
TEST_F(SharedStoreTest, ReplacesTheFileAsAWhole)
{
    ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("旧"))}));
    const QByteArray before = readFileBytes(foldersPath());
    // Opened before the second save but not read until after it. An open file stays with its inode
    // when another file is renamed over its path, so the old bytes remain readable.
    QFile reader(foldersPath());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    ASSERT_TRUE(
        FoldersFileWriter(store).save({folderNamed(QStringLiteral("新一")), folderNamed(QStringLiteral("新二"))}));
    EXPECT_EQ(reader.readAll(), before);
    EXPECT_EQ(names(store.loadFolders()), (QStringList{QStringLiteral("新一"), QStringLiteral("新二")}));
    EXPECT_EQ(storageEntries(), QStringList{QStringLiteral("folders.json")}) << "no temporary file is left";
}

// Loads reuse their buffer: each file loads as itself, whatever a longer or
// shorter one loaded before left behind.
TEST_F(SharedStoreTest, FilesOfOtherSizesLoadAsThemselves)
{
    QList<QuilloModel> many;
    for (int i = 0; i < 200; ++i)
        many.append(folderNamed(QString::number(i)));
    const QList<QList<QuilloModel>> versions{many, {folderNamed(QStringLiteral("一"))}, many, {}, many.mid(0, 3)};
    for (const QList<QuilloModel>& folders : versions) {
        ASSERT_TRUE(FoldersFileWriter(store).save(folders));
        EXPECT_EQ(SharedStore(Clock::fixed(keptAt)).loadFolders(), folders);
    }
}

// Loads on other threads while saves alternate between two lists see one
// list or the other, never a torn or missing file.
TEST_F(SharedStoreTest, ConcurrentLoadsSeeWholeFiles)
{
    const QList<QuilloModel> one{folderNamed(QStringLiteral("一"))};
    const QList<QuilloModel> two{folderNamed(QStringLiteral("二")), folderNamed(QStringLiteral("三"))};
    // The file must exist before the readers start: a load without a file gives an empty list,
    // which would count as torn.
    ASSERT_TRUE(FoldersFileWriter(store).save(one));

    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::atomic<int> loads = 0;
    // Loads until told to stop and counts each result that is neither list. An empty list, the
    // result of a missing or half-written file, is counted too.
    auto read = [&] {
        while (!done) {
            const QList<QuilloModel> loaded = store.loadFolders();
            if (loaded != one && loaded != two)
                ++torn;
            ++loads;
        }
    };
    std::thread first(read);
    std::thread second(read);
    // Even rounds write two and odd rounds write one, so from the first save on each round changes
    // the content. EXPECT is used because an ASSERT would return with the threads still joinable,
    // and destroying them then ends the process.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(FoldersFileWriter(store).save(i % 2 ? one : two));
    // The saves may finish before the readers get going. Waiting for ten loads keeps the test from
    // passing without having read anything.
    while (loads < 10)
        std::this_thread::yield();
    done = true;
    first.join();
    second.join();
    EXPECT_EQ(torn, 0);
}

// The widgets all ask at once after a save: one decode serves every load
// of one version of the file, and every new version is decoded again, also
// one rewritten in place within one tick of the file system's clock.
TEST_F(SharedStoreTest, EachVersionOfTheFileIsDecodedOnceForAllLoads)
{
    const FolderDecodeCounter decodes;
    const QList<QuilloModel> one{folderNamed(QStringLiteral("一"))};
    ASSERT_TRUE(FoldersFileWriter(store).save(one));
    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    // Eight threads with five loads each make 40 loads of the same version, for which one decode
    // is expected in total.
    for (int r = 0; r < 8; ++r)
        readers.emplace_back([&] {
            for (int i = 0; i < 5; ++i)
                if (store.loadFolders() != one)
                    ++wrong;
        });
    // All the readers must have ended before the counters are compared and the file is changed.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(decodes.count(), 1);

    // A save by the same store is a new version as well: it brings one more decode, which the
    // second load then shares.
    const QList<QuilloModel> two{folderNamed(QStringLiteral("二"))};
    ASSERT_TRUE(FoldersFileWriter(store).save(two));
    EXPECT_EQ(store.loadFolders(), two);
    EXPECT_EQ(store.loadFolders(), two);
    EXPECT_EQ(decodes.count(), 2);

    // Same size, inode and time: only the bytes tell this version apart.
    const QByteArray path = QFile::encodeName(foldersPath());
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    QByteArray bytes = readFileBytes(foldersPath());
    // Both characters take three bytes in UTF-8, so the size of the file does not change.
    bytes.replace(QStringLiteral("二").toUtf8(), QStringLiteral("三").toUtf8());
    {
        // ReadWrite opens the existing file without truncating it and writes from its start, so
        // the inode stays. A save through the writer would put a new file in place. The scope
        // closes the file, and so flushes it, before the times are set back; a later flush would
        // move them again.
        QFile file(foldersPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // utimensat takes the access time first and the modification time second.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    EXPECT_EQ(names(store.loadFolders()), QStringList{QStringLiteral("三")});
    EXPECT_EQ(decodes.count(), 3);
}

// A failed save returns false and leaves the previous file as it was.
struct SaveFailure {
    const char* name;
    // Spoils the environment or the folders, tries to save and returns the result of that save,
    // which the test expects to be false.
    std::function<bool(TestEnvironment&, SharedStore&)> save;
    friend void PrintTo(const SaveFailure& row, std::ostream* out) { *out << row.name; }
};

// Unlike the load failures, these need a working store first, because there must be a previous
// file to preserve.
class SharedStoreSaveFailureTest : public SharedStoreTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SharedStoreSaveFailureTest, KeepsThePreviousFile)
{
    const QuilloModel previous = folderNamed(QStringLiteral("旧"));
    ASSERT_TRUE(FoldersFileWriter(store).save({previous}));
    const QByteArray before = readFileBytes(foldersPath());

    EXPECT_FALSE(GetParam().save(environment, store));
    EXPECT_EQ(readFileBytes(foldersPath()), before);
    EXPECT_EQ(storageEntries(), QStringList{QStringLiteral("folders.json")}) << "no temporary file is left";
    // The row NoStorageDirectory has withdrawn both the info and the groups. Without putting them
    // back, the load below would find no directory and give an empty list though the file is
    // intact.
    environment.writeInfo(TestEnvironment::standardInfo());
    environment.writeGroups({QStringLiteral("group.com.tovren.quillo")});
    EXPECT_EQ(store.loadFolders(), QList<QuilloModel>{previous});
}

// Five folders, which must take more than 1024 bytes in the file, or the row WriteFails would not
// reach its limit.
QList<QuilloModel> manyFolders()
{
    QList<QuilloModel> folders;
    for (int i = 0; i < 5; ++i)
        folders.append(folderNamed(QString::number(i)));
    return folders;
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedStoreSaveFailureTest,
                         ::testing::Values(SaveFailure{"NoStorageDirectory",
                                                       [](TestEnvironment& environment, SharedStore& store) {
                                                           environment.writeInfo({});
                                                           environment.writeGroups({});
                                                           return FoldersFileWriter(store).save(manyFolders());
                                                       }},
                                           SaveFailure{"NumberThatCannotBeWritten",
                                                       [](TestEnvironment&, SharedStore& store) {
                                                           QList<QuilloModel> folders = manyFolders();
                                                           folders[2].iconScale =
                                                               std::numeric_limits<double>::quiet_NaN();
                                                           return FoldersFileWriter(store).save(folders);
                                                       }},
                                           SaveFailure{"InfiniteSpacing",
                                                       [](TestEnvironment&, SharedStore& store) {
                                                           QList<QuilloModel> folders = manyFolders();
                                                           folders[0].spacing = std::numeric_limits<double>::infinity();
                                                           return FoldersFileWriter(store).save(folders);
                                                       }},
                                           SaveFailure{"WriteFails",
                                                       [](TestEnvironment&, SharedStore& store) {
                                                           const FileSizeLimit limit(1024);
                                                           return FoldersFileWriter(store).save(manyFolders());
                                                       }},
                                           // It would read back as unreadable.
                                           SaveFailure{"LargerThanItsReadersTake",
                                                       [](TestEnvironment&, SharedStore& store) {
                                                           QList<QuilloModel> folders = manyFolders();
                                                           folders[1].slots[0].launchValue =
                                                               QString(qsizetype(SharedStore::maximumFileSize), 'a');
                                                           return FoldersFileWriter(store).save(folders);
                                                       }}),
                         [](const auto& row) { return std::string(row.param.name); });

// The storage directory cannot be made because a regular file is in its place.
TEST_F(SharedStoreTest, FailsWhenTheDirectoryCannotBeCreated)
{
    environment.writeGroups({});
    const QString fallback = environment.privateFallback();
    // The regular file takes the very path where the private fallback directory would have to be
    // made.
    writeFile(fallback, "not a directory");
    EXPECT_FALSE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("x"))}));
    EXPECT_EQ(readFileBytes(fallback), QByteArray("not a directory"));
}

// A file that does not decode is kept beside the new one under a name that
// says what it is and when, so it is never silently lost.
struct UnreadableFile {
    const char* name;
    // Written as the file's content and compared afterwards with the kept copy, so the copy has to
    // match byte for byte.
    QByteArray bytes;
    friend void PrintTo(const UnreadableFile& row, std::ostream* out) { *out << row.name; }
};

class SharedStoreUnreadableFileTest : public SharedStoreTest, public ::testing::WithParamInterface<UnreadableFile> {};

TEST_P(SharedStoreUnreadableFileTest, IsKeptBeforeItIsReplaced)
{
    writeFile(foldersPath(), GetParam().bytes);
    // Shows that the row really is unreadable; otherwise the save below would have no reason to
    // keep a copy.
    EXPECT_TRUE(store.loadFolders().isEmpty());
    const QuilloModel folder = folderNamed(QStringLiteral("新"));
    ASSERT_TRUE(FoldersFileWriter(store).save({folder}));

    const QString kept = QStringLiteral("folders.json.unreadable-20261218T101500Z");
    EXPECT_EQ(storageEntries(), (QStringList{QStringLiteral("folders.json"), kept}));
    EXPECT_EQ(readFileBytes(storage() + QLatin1Char('/') + kept), GetParam().bytes);
    EXPECT_EQ(store.loadFolders(), QList<QuilloModel>{folder});

    // The file is now readable: the next save keeps nothing more.
    ASSERT_TRUE(FoldersFileWriter(store).save({}));
    // Still two entries, the current file and the first copy: a second copy would make three.
    EXPECT_EQ(storageEntries().size(), 2);
}

// A file of zero bytes counts as unreadable and is kept like the others, since it is no empty
// array. NewerFormat is valid JSON but has an object at the top level. In OneBadFolderAmongTen the
// copy preserves the nine good folders as well.
INSTANTIATE_TEST_SUITE_P(Cases, SharedStoreUnreadableFileTest,
                         ::testing::Values(UnreadableFile{"NotJson", "{ this is not json"}, UnreadableFile{"Empty", ""},
                                           UnreadableFile{"OneBadFolderAmongTen", documentWithOneBadFolder()},
                                           UnreadableFile{"NewerFormat", "{\"version\": 2, \"folders\": []}"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SharedStoreTest, ReadableFileIsReplacedWithoutACopy)
{
    // Written past the store and not loaded before the save, so the save itself has to find out
    // that the file is readable. Saved without a version, it is replaced with no copy; the
    // versioned save further down keeps even a readable file if the list did not come from it.
    writeFile(foldersPath(), document({minimalFolder(QUuid::createUuid(), QStringLiteral("别人写的"))}));
    ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("新"))}));
    EXPECT_EQ(storageEntries(), QStringList{QStringLiteral("folders.json")});
}

// Two damaged files in the same second both survive.
TEST_F(SharedStoreTest, KeptFilesNeverOverwriteEachOther)
{
    // The clock stands still, so both saves want the same name for their copy. The first gets it,
    // and the second has to find another.
    writeFile(foldersPath(), "first damage");
    ASSERT_TRUE(FoldersFileWriter(store).save({}));
    writeFile(foldersPath(), "second damage");
    ASSERT_TRUE(FoldersFileWriter(store).save({}));

    const QString base = storage() + QStringLiteral("/folders.json.unreadable-20261218T101500Z");
    EXPECT_EQ(readFileBytes(base), QByteArray("first damage"));
    EXPECT_EQ(storageEntries().size(), 3);
    // The second name is not spelled out here: it must match the pattern and sort after the plain
    // name, which makes it the last entry.
    const QStringList kept = QDir(storage()).entryList({QStringLiteral("folders.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(readFileBytes(storage() + QLatin1Char('/') + kept.last()), QByteArray("second damage"));
}

// The file was damaged by someone else after this process last read it whole.
TEST_F(SharedStoreTest, KeepsAFileDamagedAfterTheLastLoad)
{
    ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("旧"))}));
    // The store now has a good version in memory. The save below must look at what is in the file
    // at that moment and not rely on this load.
    ASSERT_EQ(store.loadFolders().size(), 1);
    QFile file(foldersPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("garbage");
    // Closing flushes the appended bytes, so the read below sees the whole damaged file.
    file.close();
    const QByteArray damaged = readFileBytes(foldersPath());

    ASSERT_TRUE(FoldersFileWriter(store).save({}));
    EXPECT_EQ(readFileBytes(storage() + QStringLiteral("/folders.json.unreadable-20261218T101500Z")), damaged);
}

// The same, but written in place within one tick of the file system's clock:
// size, time and inode all stay as they were when this process wrote it.
TEST_F(SharedStoreTest, KeepsAFileDamagedInPlaceWithinOneClockTick)
{
    ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("旧"))}));
    const QByteArray path = QFile::encodeName(foldersPath());
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    // Exactly as many bytes as the file has, so that the size does not give the damage away.
    const QByteArray damaged(qsizetype(before.st_size), 'x');
    {
        QFile file(foldersPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // With the times set back, the content alone tells that this is no longer the file the save
    // wrote.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

    ASSERT_TRUE(FoldersFileWriter(store).save({}));
    EXPECT_EQ(readFileBytes(storage() + QStringLiteral("/folders.json.unreadable-20261218T101500Z")), damaged);
}

// A full disk: each failed save leaves the damaged file as it was and keeps
// no copy of it; the save that succeeds keeps one.
TEST_F(SharedStoreTest, FailedSavesKeepNoCopies)
{
    writeFile(foldersPath(), "damaged");
    QList<QuilloModel> many;
    // Twenty folders go well past the limit of 1024, while the damaged file has 7 bytes. A copy of
    // it would fit, so it is the writing of the new document that fails.
    for (int i = 0; i < 20; ++i)
        many.append(folderNamed(QString::number(i)));
    // Three attempts, so that copies made before the failure would pile up and show in the
    // entries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const FileSizeLimit limit(1024);
        EXPECT_FALSE(FoldersFileWriter(store).save(many));
    }
    EXPECT_EQ(storageEntries(), QStringList{QStringLiteral("folders.json")});
    EXPECT_EQ(readFileBytes(foldersPath()), QByteArray("damaged"));

    // The limit ended with the loop's last pass, so this save can write its file. The copy gets
    // the plain name, which no failed attempt has taken.
    ASSERT_TRUE(FoldersFileWriter(store).save(many));
    EXPECT_EQ(storageEntries(), (QStringList{QStringLiteral("folders.json"),
                                             QStringLiteral("folders.json.unreadable-20261218T101500Z")}));
}

// What the versioned save keeps, by what its list came from and what is in
// the file's place now.
struct Replaced {
    const char* name;
    // Makes the base and then changes the file or not.
    std::function<FoldersFileVersion(SharedStore& store, const QString& foldersPath)> prepare;
    // The name tells the two reasons apart: "replaced" for a file that can be read but is not what
    // the list came from, "unreadable" for one that does not decode.
    const char* kept; // the name of the copy kept, or nothing
    friend void PrintTo(const Replaced& row, std::ostream* out) { *out << row.name; }
};

class SharedStoreReplacedTest : public SharedStoreTest, public ::testing::WithParamInterface<Replaced> {};

TEST_P(SharedStoreReplacedTest, KeepsWhatTheListDidNotComeFrom)
{
    ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("旧"))}));
    FoldersFileVersion base = GetParam().prepare(store, foldersPath());
    const QByteArray there = readFileBytes(foldersPath());
    const QuilloModel folder = folderNamed(QStringLiteral("新"));

    ASSERT_TRUE(FoldersFileWriter(store).save({folder}, base));
    EXPECT_EQ(store.loadFolders(), QList<QuilloModel>{folder});
    QStringList expected{QStringLiteral("folders.json")};
    if (GetParam().kept) {
        expected.append(QLatin1String(GetParam().kept));
        EXPECT_EQ(readFileBytes(storage() + QLatin1Char('/') + QLatin1String(GetParam().kept)), there);
    }
    EXPECT_EQ(storageEntries(), expected);
    // The base is now the version written, as a load right after it finds
    // (which may come after the file has settled on a slow machine).
    const FoldersFileVersion loaded = store.loadFoldersWithVersion().version;
    EXPECT_EQ(base.source, loaded.source);
    EXPECT_EQ(base.identity, loaded.identity);
    EXPECT_EQ(base.contentHash, loaded.contentHash);
}

// The file rewritten in place within one tick of the file times: inode, size
// and time as they were, other folders inside.
void rewriteInPlaceKeepingItsIdentity(const QString& foldersPath, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(foldersPath);
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    // The caller must pass bytes of the same length, or the size would give the change away. A
    // failed ASSERT ends only this function, and the test that called it goes on.
    ASSERT_EQ(qsizetype(before.st_size), bytes.size());
    {
        QFile file(foldersPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

// The file replaced by another writer with one of the same size and time:
// only the inode tells it apart.
void replaceKeepingSizeAndTime(const QString& foldersPath, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(foldersPath);
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    ASSERT_EQ(qsizetype(before.st_size), bytes.size());
    const QByteArray other = path + ".other";
    writeFile(QFile::decodeName(other), bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, other.constData(), times, 0), 0);
    ASSERT_EQ(::rename(other.constData(), path.constData()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedStoreReplacedTest,
    ::testing::Values(
        Replaced{"TheVersionItRead",
                 [](SharedStore& store, const QString&) { return store.loadFoldersWithVersion().version; }, nullptr},
        Replaced{"TheVersionItWrote",
                 [](SharedStore& store, const QString&) {
                     FoldersFileVersion base = store.loadFoldersWithVersion().version;
                     EXPECT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("中"))}, base));
                     return base;
                 },
                 nullptr},
        Replaced{"AFailedLoad", [](SharedStore&, const QString&) { return FoldersFileVersion{}; },
                 "folders.json.replaced-20261218T101500Z"},
        Replaced{"NoFile",
                 [](SharedStore&, const QString&) {
                     return FoldersFileVersion{FoldersFileVersion::Source::noFile, {}, false, 0};
                 },
                 "folders.json.replaced-20261218T101500Z"},
        Replaced{"AnOlderVersion",
                 [](SharedStore& store, const QString&) {
                     const FoldersFileVersion base = store.loadFoldersWithVersion().version;
                     EXPECT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("别人"))}));
                     return base;
                 },
                 "folders.json.replaced-20261218T101500Z"},
        Replaced{"RewrittenWithinOneTick",
                 [](SharedStore& store, const QString& foldersPath) {
                     const FoldersFileVersion base = store.loadFoldersWithVersion().version;
                     QByteArray other = readFileBytes(foldersPath);
                     other.replace(QStringLiteral("旧").toUtf8(), QStringLiteral("别").toUtf8());
                     rewriteInPlaceKeepingItsIdentity(foldersPath, other);
                     return base;
                 },
                 "folders.json.replaced-20261218T101500Z"},
        Replaced{"TheVersionItWroteRewrittenWithinOneTick",
                 [](SharedStore& store, const QString& foldersPath) {
                     FoldersFileVersion base = store.loadFoldersWithVersion().version;
                     EXPECT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("中"))}, base));
                     QByteArray other = readFileBytes(foldersPath);
                     other.replace(QStringLiteral("中").toUtf8(), QStringLiteral("别").toUtf8());
                     rewriteInPlaceKeepingItsIdentity(foldersPath, other);
                     return base;
                 },
                 "folders.json.replaced-20261218T101500Z"},
        Replaced{"ReplacedWithTheSameSizeAndTime",
                 [](SharedStore& store, const QString& foldersPath) {
                     FoldersFileVersion base = store.loadFoldersWithVersion().version;
                     EXPECT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("中"))}, base));
                     QByteArray other = readFileBytes(foldersPath);
                     other.replace(QStringLiteral("中").toUtf8(), QStringLiteral("别").toUtf8());
                     replaceKeepingSizeAndTime(foldersPath, other);
                     return base;
                 },
                 "folders.json.replaced-20261218T101500Z"},
        Replaced{"DamagedSinceItWasRead",
                 [](SharedStore& store, const QString& foldersPath) {
                     const FoldersFileVersion base = store.loadFoldersWithVersion().version;
                     writeFile(foldersPath, "[");
                     return base;
                 },
                 "folders.json.unreadable-20261218T101500Z"}),
    [](const auto& row) { return std::string(row.param.name); });

// A folders file far beyond what the app writes is not read: it loads as an
// empty list without being decoded or held in memory.
struct SizedFile {
    const char* name;
    qint64 size;
    // A readable document padded with spaces to the size, else a file of
    // that size with nothing written in it.
    bool document;
    bool loads;
    friend void PrintTo(const SizedFile& row, std::ostream* out) { *out << row.name; }
};

class SharedStoreSizedFileTest : public SharedStoreTest, public ::testing::WithParamInterface<SizedFile> {};

void makeFileOfSize(const QString& path, qint64 size, const QByteArray& start)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (start.isEmpty()) {
        ASSERT_TRUE(file.resize(size)); // sparse: costs nothing to make
        return;
    }
    QByteArray bytes(qsizetype(size), ' ');
    bytes.replace(0, start.size(), start);
    ASSERT_EQ(file.write(bytes), size);
}

TEST_P(SharedStoreSizedFileTest, LoadsOnlyUpToTheLimit)
{
    const QUuid id = QUuid::createUuid();
    makeFileOfSize(foldersPath(), GetParam().size,
                   GetParam().document ? document({minimalFolder(id, QStringLiteral("大"))}) : QByteArray());
    const FolderDecodeCounter decodes;

    const QList<QuilloModel> loaded = store.loadFolders();

    if (GetParam().loads) {
        ASSERT_EQ(loaded.size(), 1);
        EXPECT_EQ(loaded.first().id, id);
        EXPECT_EQ(decodes.count(), 1);
    } else {
        EXPECT_TRUE(loaded.isEmpty());
        EXPECT_EQ(decodes.count(), 0) << "the file was read";
        EXPECT_FALSE(SharedStore::readFile(foldersPath()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedStoreSizedFileTest,
                         ::testing::Values(SizedFile{"AtTheLimit", SharedStore::maximumFileSize, true, true},
                                           SizedFile{"JustOverTheLimit", SharedStore::maximumFileSize + 1, true, false},
                                           SizedFile{"AGigabyte", qint64(1) << 30, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Not deleted either: the next save keeps it aside, as any unreadable file.
TEST_F(SharedStoreTest, AFileOverTheLimitIsKeptBeforeItIsReplaced)
{
    makeFileOfSize(foldersPath(), qint64(1) << 30, {});
    const auto before = FileIdentity::of(foldersPath());
    const QuilloModel folder = folderNamed(QStringLiteral("新"));

    FoldersFileWriter writer(store);
    ASSERT_TRUE(writer.save({folder}));

    const QString kept = storage() + QStringLiteral("/folders.json.unreadable-20261218T101500Z");
    EXPECT_EQ(writer.keptCopy(), kept);
    EXPECT_EQ(FileIdentity::of(kept), before);
    EXPECT_EQ(store.loadFolders(), QList<QuilloModel>{folder});
}

// A file that grows while it is read (here a pipe, whose size says nothing)
// is read no further than one byte past the limit.
// A pipe that keeps delivering bytes is never read from: only a regular file
// is, and only up to the limit.
TEST_F(SharedStoreTest, APipeThatDeliversBytesIsNotReadFrom)
{
    ASSERT_TRUE(QDir().mkpath(storage()));
    const QByteArray pipe = QFile::encodeName(storage() + QStringLiteral("/growing"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Open for reading and writing, Linux's way of holding a pipe open
    // without a second party.
    const int fd = ::open(pipe.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const QByteArray chunk(1 << 15, ' ');
    ASSERT_EQ(::write(fd, chunk.constData(), std::size_t(chunk.size())), chunk.size());

    EXPECT_FALSE(SharedStore::readFile(QFile::decodeName(pipe)));
    int waiting = 0;
    ASSERT_EQ(::ioctl(fd, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, chunk.size());
    ::close(fd);
}

namespace {

// "folders.json.<kind>-<stamp>", as the writer names its copies.
QString copyName(const char* kind, const QDateTime& at, int number = 1)
{
    QString name = QStringLiteral("folders.json.%1-").arg(QLatin1String(kind)) +
                   at.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (number > 1)
        name += QLatin1Char('-') + QString::number(number);
    return name;
}

// Copies kept at 09:00:first … 09:00:last of the day the store keeps its own.
QStringList seconds(const char* kind, int first, int last, int dayOffset = 0)
{
    QStringList names;
    for (int s = first; s <= last; ++s)
        names.append(copyName(kind, QDateTime(keptAt.date().addDays(dayOffset), QTime(9, 0, s), Qt::UTC)));
    return names;
}

// One copy at `time` on each day from `nearest` to `farthest` days ago.
QStringList daily(const char* kind, int nearest, int farthest, QTime time)
{
    QStringList names;
    for (int age = nearest; age <= farthest; ++age)
        names.append(copyName(kind, QDateTime(keptAt.date().addDays(-age), time, Qt::UTC)));
    return names;
}

// Copies numbered `first` … `last` within the second 09:00:00.
QStringList numbered(const char* kind, int first, int last)
{
    QStringList names;
    for (int n = first; n <= last; ++n)
        names.append(copyName(kind, QDateTime(keptAt.date(), QTime(9, 0), Qt::UTC), n));
    return names;
}

const QStringList namesNotMadeByTheWriter{
    QStringLiteral("folders.json.replaced-junk"),
    QStringLiteral("folders.json.replaced-20201301T000000Z"),
    QStringLiteral("folders.json.replaced-20200101T000000Z.bak"),
    QStringLiteral("folders.json.replaced-20200101T000000Z-1"),
    QStringLiteral("folders.json.replaced-20200101T000000Z-02"),
    QStringLiteral("folders.json.replaced-20200101t000000z"),
    QStringLiteral("folders.json.bak"),
    QStringLiteral("folders.json.removed-20200101T000000Z"),
    QStringLiteral("other.json.replaced-20200101T000000Z"),
    QStringLiteral("xfolders.json.replaced-20200101T000000Z"),
};

} // namespace

// However many copies pile up, a save that keeps one leaves of each kind the
// newest ten and the oldest of each of the last thirty days, and nothing
// else in the directory.
struct Pruning {
    const char* name;
    const char* keeps; // the kind the save keeps
    QStringList before;
    QStringList after; // what stays of `before`
    friend void PrintTo(const Pruning& row, std::ostream* out) { *out << row.name; }
};

class SharedStorePruningTest : public SharedStoreTest, public ::testing::WithParamInterface<Pruning> {};

TEST_P(SharedStorePruningTest, LeavesTheNewestAndOneADay)
{
    for (const QString& name : GetParam().before)
        writeFile(storage() + QLatin1Char('/') + name, name.toUtf8());
    if (qstrcmp(GetParam().keeps, "replaced") == 0)
        ASSERT_TRUE(FoldersFileWriter(store).save({folderNamed(QStringLiteral("别人"))}));
    else
        writeFile(foldersPath(), "damaged");
    FoldersFileVersion failedLoad;

    FoldersFileWriter writer(store);
    ASSERT_TRUE(writer.save({folderNamed(QStringLiteral("新"))}, failedLoad));

    const QString made = copyName(GetParam().keeps, keptAt);
    EXPECT_EQ(writer.keptCopy(), storage() + QLatin1Char('/') + made);
    QStringList expected = GetParam().after + QStringList{QStringLiteral("folders.json"), made};
    expected.sort();
    EXPECT_EQ(storageEntries(), expected);
    for (const QString& name : GetParam().after)
        EXPECT_EQ(readFileBytes(storage() + QLatin1Char('/') + name), name.toUtf8()) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedStorePruningTest,
    ::testing::Values(Pruning{"FewAllStay", "replaced", seconds("replaced", 0, 2) + seconds("unreadable", 0, 1),
                              seconds("replaced", 0, 2) + seconds("unreadable", 0, 1)},
                      Pruning{"TheNewestTenOfADay", "replaced", seconds("replaced", 0, 14),
                              seconds("replaced", 0, 0) + seconds("replaced", 6, 14)},
                      Pruning{"TheOldestOfEachOfThirtyDays", "unreadable",
                              daily("unreadable", 1, 40, QTime(8, 0)) + daily("unreadable", 1, 40, QTime(20, 0)),
                              daily("unreadable", 1, 29, QTime(8, 0)) + daily("unreadable", 1, 5, QTime(20, 0))},
                      Pruning{"KindsAreCountedApart", "replaced",
                              seconds("unreadable", 0, 14) + seconds("replaced", 0, 2),
                              seconds("unreadable", 0, 0) + seconds("unreadable", 5, 14) + seconds("replaced", 0, 2)},
                      Pruning{"SeveralInOneSecond", "unreadable", numbered("unreadable", 1, 12),
                              numbered("unreadable", 1, 1) + numbered("unreadable", 4, 12)},
                      // The clock went back: the copy just made stays all the same.
                      Pruning{"StampsAfterNow", "replaced", seconds("replaced", 0, 11, 1) + seconds("replaced", 0, 0),
                              seconds("replaced", 2, 11, 1) + seconds("replaced", 0, 0)},
                      Pruning{"NamesNotMadeByTheWriter", "replaced",
                              seconds("replaced", 0, 14) + namesNotMadeByTheWriter,
                              seconds("replaced", 0, 0) + seconds("replaced", 6, 14) + namesNotMadeByTheWriter}),
    [](const auto& row) { return std::string(row.param.name); });

// Links and directories named as copies are neither followed nor removed,
// nor taken for a copy already kept.
TEST_F(SharedStoreTest, PruningLeavesLinksAndDirectoriesAlone)
{
    const QString outside = environment.root() + QStringLiteral("/outside");
    writeFile(outside + QStringLiteral("/precious"), "precious");
    for (const QString& name : seconds("unreadable", 0, 11))
        writeFile(storage() + QLatin1Char('/') + name, "old");
    const QString linkToAFile = storage() + QStringLiteral("/folders.json.unreadable-20200101T000000Z");
    const QString linkToADirectory = storage() + QStringLiteral("/folders.json.replaced-20200101T000000Z");
    const QString linkToTheFile = storage() + QStringLiteral("/folders.json.unreadable-20200102T000000Z");
    const QString directory = storage() + QStringLiteral("/folders.json.replaced-20200103T000000Z");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious"), linkToAFile));
    ASSERT_TRUE(QFile::link(outside, linkToADirectory));
    ASSERT_EQ(::symlink("folders.json", QFile::encodeName(linkToTheFile).constData()), 0);
    writeFile(directory + QStringLiteral("/inside"), "inside");
    writeFile(foldersPath(), "damaged");

    FoldersFileWriter writer(store);
    ASSERT_TRUE(writer.save({}));

    const QString made = storage() + QStringLiteral("/folders.json.unreadable-20261218T101500Z");
    EXPECT_EQ(writer.keptCopy(), made);
    EXPECT_FALSE(QFileInfo(made).isSymLink());
    EXPECT_EQ(readFileBytes(made), QByteArray("damaged"));
    for (const QString& link : {linkToAFile, linkToADirectory, linkToTheFile})
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
    EXPECT_EQ(readFileBytes(outside + QStringLiteral("/precious")), QByteArray("precious"));
    EXPECT_EQ(readFileBytes(directory + QStringLiteral("/inside")), QByteArray("inside"));
    // The copies themselves were pruned.
    for (const QString& name : seconds("unreadable", 1, 2))
        EXPECT_FALSE(QFileInfo::exists(storage() + QLatin1Char('/') + name)) << name.toStdString();
}
