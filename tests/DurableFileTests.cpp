#include "AppGroup.h"
#include "DurableFile.h"
#include "FoldersFileWriter.h"
#include "IconImageStore.h"
#include "SharedStore.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

static void PrintTo(const QStringList& names, std::ostream* out)
{
    *out << names.join(QStringLiteral(", ")).toStdString();
}

namespace {

// The storage directory of the test's bundle, where the app's store keeps its icons.
QString storage()
{
    return AppGroup::storageDirectoryURL().value_or(QString());
}

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A writer killed in the middle of a replacement: a child process that
// starts one, writes a megabyte and is killed before it commits.
void killWriterMidWrite(const QString& path)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DurableFile::Replacement replacement(path);
        (void)replacement.append(QByteArray(1 << 20, 'x'));
        (void)!::write(ready[1], "w", 1);
        for (;;)
            ::pause();
    }
    char written = 0;
    EXPECT_EQ(::read(ready[0], &written, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

QStringList temporaries(const QString& directory)
{
    return QDir(directory).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class DurableFileTest : public WithTestEnvironment {
protected:
    [[nodiscard]] QString storage() const { return environment.sharedContainer(); }
    [[nodiscard]] QString icons() const { return storage() + QStringLiteral("/Icons"); }

    void SetUp() override
    {
        ASSERT_TRUE(FoldersFileWriter(store).save({QuilloModel::blank(QStringLiteral("甲"))}));
        QDir().mkpath(icons());
    }

    SharedStore store;
};

// What each writer leaves when it is killed, and the write after it.
struct KilledWriter {
    const char* name;
    const char* target; // in the storage directory
    std::function<bool(SharedStore& store)> nextWrite;
    friend void PrintTo(const KilledWriter& row, std::ostream* out) { *out << row.name; }
};

class DurableFileKilledWriterTest : public DurableFileTest, public ::testing::WithParamInterface<KilledWriter> {};

TEST_P(DurableFileKilledWriterTest, LeavesNothingForGood)
{
    const QString target = storage() + QLatin1Char('/') + QLatin1String(GetParam().target);
    const QString directory = QFileInfo(target).absolutePath();
    for (int i = 0; i < 5; ++i)
        killWriterMidWrite(target);
    ASSERT_TRUE(GetParam().nextWrite(store));
    EXPECT_EQ(temporaries(directory), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DurableFileKilledWriterTest,
    ::testing::Values(KilledWriter{"FoldersFile", "folders.json",
                                   [](SharedStore& store) { return FoldersFileWriter(store).save({}); }},
                      KilledWriter{"Icon", "Icons/A-B-C.png",
                                   [](SharedStore&) {
                                       return IconImageStore::save(storage(), pngBytes(), QUuid::createUuid(),
                                                                   QUuid::createUuid())
                                           .has_value();
                                   }}),
    [](const auto& row) { return std::string(row.param.name); });

// Temporary files in the directory before a write (left by a writer of a file
// system without unnamed files, or by an earlier version): the abandoned ones
// of this program go, the rest stay.
TEST_F(DurableFileTest, AWriteSweepsAbandonedTemporariesOnly)
{
    struct Row {
        QString directory;
        const char* name;
        bool inUse; // a writer at work holds it
        bool swept;
    };
    const Row rows[] = {
        {storage(), "folders.json.tmp-3k9z0a1b2c", false, true},
        {storage(), "folders.json.tmp-livewriter", true, false},
        {storage(), "folders.json.tmp-NotOurs", false, false},
        {storage(), "notes.txt.tmp-3k9z0a1b2c", false, false}, // another file's: the storage directory is shared
        {icons(), "A-B-C.png.tmp-3k9z0a1b2c", false, true},    // any icon's: the icons directory is the app's alone
        {icons(), "D-E-F.png.tmp-livewriter", true, false},
    };
    std::vector<int> locks;
    for (const Row& row : rows) {
        const QString path = row.directory + QLatin1Char('/') + QLatin1String(row.name);
        writeFile(path, "half a file");
        if (row.inUse) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            locks.push_back(fd);
        }
    }

    ASSERT_TRUE(FoldersFileWriter(store).save({}));
    ASSERT_TRUE(IconImageStore::save(storage(), pngBytes(), QUuid::createUuid(), QUuid::createUuid()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QFile::exists(row.directory + QLatin1Char('/') + QLatin1String(row.name)), !row.swept);
    }
    for (const int fd : locks)
        ::close(fd);
}

TEST_F(DurableFileTest, AReplacementInProgressIsNotSwept)
{
    const QString path = storage() + QStringLiteral("/folders.json");
    DurableFile::Replacement replacement(path);
    ASSERT_TRUE(replacement.append("[]"));
    ASSERT_TRUE(FoldersFileWriter(store).save({}));
    ASSERT_TRUE(replacement.commit());
    EXPECT_EQ(readFileBytes(path), QByteArray("[]"));
    EXPECT_EQ(temporaries(storage()), QStringList());
}
