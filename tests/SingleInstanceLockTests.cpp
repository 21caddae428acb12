/*
 * Takes the lock named "app" in different ways and checks which state the new SingleInstanceLock
 * reports: held, heldElsewhere or failed. The lock is a file in SocketDirectory::path(), and
 * destroying the object that holds it frees it, so the tests steer it through object lifetimes and
 * through real child processes. A test that puts something at the lock's path before any lock
 * object exists has to call SocketDirectory::prepare() first, so that the directory is there.
 */
#include "ProcessSession.h"
#include "SingleInstanceLock.h"
#include "SocketDirectory.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <sys/stat.h>

namespace {

using State = SingleInstanceLock::State;

class SingleInstanceLockTest : public WithTestEnvironment {
protected:
    // Has to follow the name given to the constructor: "app" there means app.lock here.
    [[nodiscard]] static QString lockPath() { return SocketDirectory::path() + QStringLiteral("/app.lock"); }
};

} // namespace

TEST_F(SingleInstanceLockTest, ASecondTakerFailsUntilTheHolderLetsGo)
{
    // An optional lets the test end the lock midway with reset(); in_place builds it there without
    // a move or copy.
    std::optional<SingleInstanceLock> held(std::in_place, QStringLiteral("app"));
    ASSERT_EQ(held->state(), State::held) << held->failure().toStdString();
    EXPECT_EQ(held->path(), lockPath());
    struct stat info {};
    // lstat does not follow a link, so a link to a regular file would fail the next check.
    ASSERT_EQ(::lstat(QFile::encodeName(lockPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so an
    // extra one of these fails too.
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));

    // The second taker is in the same process, so a lock that belongs to the process as a whole
    // would not stop it.
    const SingleInstanceLock second(QStringLiteral("app"));
    EXPECT_EQ(second.state(), State::heldElsewhere);
    EXPECT_TRUE(second.failure().contains(lockPath())) << second.failure().toStdString();
    EXPECT_EQ(SingleInstanceLock(QStringLiteral("widget-host")).state(), State::held) << "another program's lock";

    held.reset();
    EXPECT_EQ(SingleInstanceLock(QStringLiteral("app")).state(), State::held);
    EXPECT_TRUE(QFileInfo::exists(lockPath())) << "the file stays for the next holder";
}

TEST_F(SingleInstanceLockTest, TheLockEndsWithTheProcessThatHeldIt)
{
    QString failure;
    // flock(1) makes a missing lock file but not its directory.
    ASSERT_TRUE(SocketDirectory::prepare(SocketDirectory::path(), &failure)) << failure.toStdString();
    {
        // flock(1) holds it (only itself, -o) until it is ended.
        ProcessSession holder(QStringLiteral("flock"),
                              {QStringLiteral("-o"), lockPath(), QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("echo taken; exec sleep 600")},
                              programEnvironment());
        // The word is printed only after flock has the lock. Without this wait the next line could
        // take the lock first.
        ASSERT_TRUE(holder.next(QRegularExpression(QStringLiteral("^taken$")), 10000).hasMatch());
        EXPECT_EQ(SingleInstanceLock(QStringLiteral("app")).state(), State::heldElsewhere);
    }
    EXPECT_EQ(SingleInstanceLock(QStringLiteral("app")).state(), State::held);
}

// A program the holder starts (an application a slot opens) must not keep
// the lock once the holder has ended.
TEST_F(SingleInstanceLockTest, ProgramsTheHolderStartsDoNotHoldIt)
{
    std::optional<SingleInstanceLock> held(std::in_place, QStringLiteral("app"));
    ASSERT_TRUE(held->isHeld());
    // Started while the lock is held and still running at the last check, so a descriptor it had
    // inherited would keep the lock taken.
    ProcessSession started(QStringLiteral("sleep"), {QStringLiteral("600")}, programEnvironment());

    held.reset();
    EXPECT_EQ(SingleInstanceLock(QStringLiteral("app")).state(), State::held);
}

namespace {

struct InThePlace {
    const char* name;
    std::function<void(const QString& lock, const QString& elsewhere)> make; // what is found at the lock's path
    // Found by GoogleTest through the argument's type; a failure then shows the row's name instead
    // of the bytes of the struct.
    friend void PrintTo(const InThePlace& row, std::ostream* out) { *out << row.name; }
};

class SingleInstanceLockPlaceTest : public SingleInstanceLockTest, public ::testing::WithParamInterface<InThePlace> {};

} // namespace

TEST_P(SingleInstanceLockPlaceTest, AnythingButARegularFileIsRefused)
{
    QString failure;
    ASSERT_TRUE(SocketDirectory::prepare(SocketDirectory::path(), &failure)) << failure.toStdString();
    const QString elsewhere = environment.root() + QStringLiteral("/elsewhere");
    GetParam().make(lockPath(), elsewhere);

    const SingleInstanceLock lock(QStringLiteral("app"));

    EXPECT_EQ(lock.state(), State::failed);
    EXPECT_TRUE(lock.failure().contains(lockPath())) << lock.failure().toStdString();
    // Matters for the dangling link, where opening the path with creation allowed would make the
    // file the link points to.
    EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "a link's target is not made";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleInstanceLockPlaceTest,
    ::testing::Values(
        InThePlace{"ALinkToAFile",
                   [](const QString& lock, const QString&) {
                       // The target is a regular file in the lock's own directory, so only the
                       // link itself can be the reason for the refusal.
                       const QString target = QFileInfo(lock).absolutePath() + QStringLiteral("/real");
                       writeFile(target, {});
                       ASSERT_TRUE(QFile::link(target, lock));
                   }},
        InThePlace{"ADanglingLink",
                   [](const QString& lock, const QString& elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, lock)); }},
        InThePlace{"ADirectory", [](const QString& lock, const QString&) { QDir().mkpath(lock); }},
        InThePlace{"AFifo", [](const QString& lock,
                               const QString&) { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); }}),
    [](const auto& row) { return std::string(row.param.name); });
