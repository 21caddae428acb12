/*
 * Checks that a successful folder write sends the widget host exactly one reload message, and that
 * failed writes, reads and writers without a widget centre send none. The fixture supplies the
 * environment, fake host, shared store and centre; a table row's lambda works on these, and
 * expectRequests() then settles the host and compares what came in. Rows that need a valid folder
 * file beforehand write it past the store, so the set-up is not counted. The last group runs
 * without a fake host and checks that a save still succeeds and can be loaded again.
 */
#include "FakeWidgetHost.h"
#include "FolderJson.h"
#include "FolderStore.h"
#include "FoldersFileWriter.h"
#include "SharedStore.h"
#include "TestEnvironment.h"
#include "WidgetCenter.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, which searches QByteArray's own namespace, the global one, and would not look into an
// unnamed namespace there.
static void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

namespace {

QuilloModel folderNamed(const QString& name)
{
    QuilloModel folder = QuilloModel::blank(name);
    // Both times get the same fixed whole second in UTC, so comparing a folder with its loaded
    // copy depends neither on the clock nor on fractions of a second.
    folder.createdAt = folder.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 30), Qt::UTC);
    return folder;
}

void writeWithoutStore(const TestEnvironment& environment, const QList<QuilloModel>& folders)
{
    // The encoded result is dereferenced without a check, so the folders passed in must be
    // encodable: a NaN in iconScale, for one, is not.
    writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"), *FolderJson::encodeFolders(folders));
}

} // namespace

class WidgetReloadTest : public WithTestEnvironment {
protected:
    void expectRequests(int count)
    {
        // Settling comes before reading, because requests travel over a socket and an early look
        // could miss one, which would let a test for zero pass wrongly. Each message is compared
        // whole, so two requests run together fail both the count and the content check.
        host.settle();
        const std::vector<QByteArray> received = host.received();
        EXPECT_EQ(int(received.size()), count);
        for (const QByteArray& bytes : received)
            EXPECT_EQ(bytes, QByteArray(WidgetCenter::reloadMessage));
    }

    FakeWidgetHost host;
    SharedStore sharedStore;
    WidgetCenter widgets;
};

// Each successful write asks the host once.
struct Success {
    // Ends the name of the generated test, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<bool(TestEnvironment&, SharedStore&, WidgetCenter&)> operation;
    // Without this, GoogleTest would describe a failing row by the raw bytes of the struct, since
    // std::function cannot be printed.
    friend void PrintTo(const Success& row, std::ostream* out) { *out << row.name; }
};

class WidgetReloadSuccessTest : public WidgetReloadTest, public ::testing::WithParamInterface<Success> {};

TEST_P(WidgetReloadSuccessTest, SendsOneRequest)
{
    ASSERT_TRUE(GetParam().operation(environment, sharedStore, widgets));
    expectRequests(1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetReloadSuccessTest,
    ::testing::Values(Success{"SaveFolders",
                              [](TestEnvironment&, SharedStore& shared, WidgetCenter& widgets) {
                                  return FoldersFileWriter(shared, &widgets).save({folderNamed(QStringLiteral("甲"))});
                              }},
                      Success{"SaveEmptyList",
                              [](TestEnvironment&, SharedStore& shared, WidgetCenter& widgets) {
                                  return FoldersFileWriter(shared, &widgets).save({});
                              }},
                      Success{"SaveIntoPrivateFallback",
                              [](TestEnvironment& environment, SharedStore& shared, WidgetCenter& widgets) {
                                  // Without groups the save goes to the private fallback instead
                                  // of the shared container, and the host is still asked.
                                  environment.writeGroups({});
                                  return FoldersFileWriter(shared, &widgets).save({folderNamed(QStringLiteral("甲"))});
                              }},
                      Success{"SaveOverAnUnreadableFile",
                              [](TestEnvironment& environment, SharedStore& shared, WidgetCenter& widgets) {
                                  writeFile(environment.sharedContainer() + QStringLiteral("/folders.json"), "damaged");
                                  return FoldersFileWriter(shared, &widgets).save({});
                              }},
                      Success{"FolderStoreSave",
                              [](TestEnvironment&, SharedStore& shared, WidgetCenter& widgets) {
                                  FolderStore store(shared, &widgets);
                                  return store.save(folderNamed(QStringLiteral("甲")));
                              }},
                      Success{"FolderStoreDelete",
                              [](TestEnvironment& environment, SharedStore& shared, WidgetCenter& widgets) {
                                  const QuilloModel folder = folderNamed(QStringLiteral("甲"));
                                  // Written without the store, so that only the delete is counted.
                                  writeWithoutStore(environment, {folder});
                                  FolderStore store(shared, &widgets);
                                  return store.deleteFolder(folder);
                              }}),
    [](const auto& row) { return std::string(row.param.name); });

// Save, rename and delete follow each other at once and must give three requests: they are not
// merged into one, even though they concern the same folder.
TEST_F(WidgetReloadTest, EverySaveSendsItsOwnRequest)
{
    FolderStore store(sharedStore, &widgets);
    QuilloModel folder = folderNamed(QStringLiteral("甲"));
    ASSERT_TRUE(store.save(folder));
    folder.name = QStringLiteral("乙");
    ASSERT_TRUE(store.save(folder));
    ASSERT_TRUE(store.deleteFolder(folder));
    expectRequests(3);
}

// Failed writes, reads and writes without a widget centre send nothing.
struct Silent {
    const char* name;
    std::function<void(TestEnvironment&, SharedStore&, WidgetCenter&)> operation;
    friend void PrintTo(const Silent& row, std::ostream* out) { *out << row.name; }
};

class WidgetReloadSilentTest : public WidgetReloadTest, public ::testing::WithParamInterface<Silent> {};

TEST_P(WidgetReloadSilentTest, SendsNoRequest)
{
    GetParam().operation(environment, sharedStore, widgets);
    expectRequests(0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetReloadSilentTest,
    ::testing::Values(Silent{"NoStorageDirectory",
                             [](TestEnvironment& environment, SharedStore& shared, WidgetCenter& widgets) {
                                 // Emptying the groups alone would still leave the private
                                 // fallback, as SaveIntoPrivateFallback shows, so the info is
                                 // emptied too.
                                 environment.writeInfo({});
                                 environment.writeGroups({});
                                 EXPECT_FALSE(
                                     FoldersFileWriter(shared, &widgets).save({folderNamed(QStringLiteral("甲"))}));
                             }},
                      Silent{"EncodingFails",
                             [](TestEnvironment&, SharedStore& shared, WidgetCenter& widgets) {
                                 QuilloModel folder = folderNamed(QStringLiteral("甲"));
                                 // JSON has no way to write NaN, so the save fails at encoding.
                                 folder.iconScale = std::numeric_limits<double>::quiet_NaN();
                                 EXPECT_FALSE(FoldersFileWriter(shared, &widgets).save({folder}));
                             }},
                      Silent{"DirectoryCannotBeCreated",
                             [](TestEnvironment& environment, SharedStore& shared, WidgetCenter& widgets) {
                                 environment.writeGroups({});
                                 // With no groups the save turns to the private fallback, where a
                                 // plain file now occupies the directory's path.
                                 writeFile(environment.privateFallback(), "not a directory");
                                 EXPECT_FALSE(FoldersFileWriter(shared, &widgets).save({}));
                             }},
                      Silent{"WriteFails",
                             [](TestEnvironment&, SharedStore& shared, WidgetCenter& widgets) {
                                 // The limit needs a name to last until the save; a temporary
                                 // would be gone at the end of its own statement. The row relies
                                 // on one encoded folder being larger than the limit.
                                 const FileSizeLimit limit(1024);
                                 EXPECT_FALSE(
                                     FoldersFileWriter(shared, &widgets).save({folderNamed(QStringLiteral("甲"))}));
                             }},
                      Silent{"BlankName",
                             [](TestEnvironment&, SharedStore& shared, WidgetCenter& widgets) {
                                 FolderStore store(shared, &widgets);
                                 EXPECT_FALSE(store.save(folderNamed(QStringLiteral(" \n "))));
                             }},
                      Silent{"FolderStoreDeleteWriteFails",
                             [](TestEnvironment& environment, SharedStore& shared, WidgetCenter& widgets) {
                                 const QuilloModel gone = folderNamed(QStringLiteral("甲"));
                                 // Two folders are needed: after the delete one remains, and its
                                 // encoding exceeds the limit. With a single folder the delete
                                 // would write an empty list, which could fit. The limit starts
                                 // only after this write, which would otherwise fail as well.
                                 writeWithoutStore(environment, {gone, folderNamed(QStringLiteral("乙"))});
                                 FolderStore store(shared, &widgets);
                                 const FileSizeLimit limit(1024);
                                 EXPECT_FALSE(store.deleteFolder(gone));
                             }},
                      Silent{"Reads",
                             [](TestEnvironment& environment, SharedStore& shared, WidgetCenter& widgets) {
                                 const QuilloModel folder = folderNamed(QStringLiteral("甲"));
                                 writeWithoutStore(environment, {folder});
                                 FolderStore store(shared, &widgets);
                                 store.reload();
                                 // QUuid prints its digits in lower case, so the upper-case link
                                 // also shows that the identifier is matched regardless of case.
                                 store.handleDeepLink(QStringLiteral("quillo://configure/") +
                                                      folder.id.toString(QUuid::WithoutBraces).toUpper());
                                 EXPECT_TRUE(store.configureRequest());
                                 EXPECT_TRUE(shared.folder(folder.id));
                             }},
                      // Set-up code and tests write without a widget centre.
                      Silent{"SaveWithoutWidgetCenter",
                             [](TestEnvironment&, SharedStore& shared, WidgetCenter&) {
                                 // The fake host is running here too, so the silence comes from
                                 // the omitted centre and not from a missing listener.
                                 EXPECT_TRUE(FoldersFileWriter(shared).save({folderNamed(QStringLiteral("甲"))}));
                             }},
                      Silent{"FolderStoreWithoutWidgetCenter",
                             [](TestEnvironment&, SharedStore& shared, WidgetCenter&) {
                                 FolderStore store(shared);
                                 const QuilloModel folder = folderNamed(QStringLiteral("甲"));
                                 EXPECT_TRUE(store.save(folder));
                                 EXPECT_TRUE(store.deleteFolder(folder));
                             }}),
    [](const auto& row) { return std::string(row.param.name); });

// A host that ended without removing its socket: connecting is refused.
void leaveStaleSocket(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the zeroed address must keep at least one zero byte after the copied
    // path to end it. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // bind() creates the socket file and close() does not remove it. As listen() is never called
    // and the descriptor is closed, the path exists but nobody answers. EXPECT rather than ASSERT
    // lets close() run even when binding fails.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    EXPECT_TRUE(QFileInfo::exists(path));
}

// Without a host nothing waits for an answer and the save succeeds.
struct NoHost {
    const char* name;
    std::function<void()> prepare;
    friend void PrintTo(const NoHost& row, std::ostream* out) { *out << row.name; }
};

// Does not derive from WidgetReloadTest, whose fake host would otherwise be there to answer.
class WidgetReloadWithoutHostTest : public WithTestEnvironment, public ::testing::WithParamInterface<NoHost> {
protected:
    SharedStore sharedStore;
    WidgetCenter widgets;
};

TEST_P(WidgetReloadWithoutHostTest, SaveSucceeds)
{
    // Runs after the fixture has built the centre but before the save, so the centre meets this
    // state of the socket path when it sends.
    GetParam().prepare();
    const QuilloModel folder = folderNamed(QStringLiteral("甲"));
    EXPECT_TRUE(FoldersFileWriter(sharedStore, &widgets).save({folder}));
    EXPECT_EQ(sharedStore.loadFolders(), QList<QuilloModel>{folder});
}

// Three ways for connecting to fail: nothing at the path, a socket that nobody listens on, and a
// file that is no socket. None of them may turn the save into a failure.
INSTANTIATE_TEST_SUITE_P(Cases, WidgetReloadWithoutHostTest,
                         ::testing::Values(NoHost{"NoSocket", [] {}},
                                           NoHost{"HostGone", [] { leaveStaleSocket(WidgetCenter::socketPath()); }},
                                           NoHost{"NotASocket",
                                                  [] { writeFile(WidgetCenter::socketPath(), "plain file"); }}),
                         [](const auto& row) { return std::string(row.param.name); });
