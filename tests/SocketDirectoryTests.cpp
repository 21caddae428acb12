/*
 * Checks that a socket directory is accepted only when it belongs to the current user and no one
 * else may write to it, and that locks, listeners and senders keep out of one that fails this. The
 * table-driven tests take a row that sets up or performs one case, then compare the outcome with
 * what the row or the test expects. Paths come from environment variables that the fixture points
 * below a temporary root, so a test must change the environment before it asks for a path.
 */
#include "AppIntentChannel.h"
#include "FakeWidgetHost.h"
#include "LocalSocketServer.h"
#include "SingleInstanceLock.h"
#include "SocketDirectory.h"
#include "TestEnvironment.h"
#include "WidgetCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the global
// namespace beside QString. Inside the unnamed namespace below it would not be found.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

mode_t modeOf(const QString& path)
{
    // lstat does not follow a link, so the mode is that of the entry itself. The mask drops the
    // file type but keeps the setuid, setgid and sticky bits, so 01700 would not compare equal to
    // 0700.
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// A failed ASSERT returns from this helper only; the test that called it goes on.
void makeDirectory(const QString& path, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(path));
    // The mode is set in a second step because the umask narrows what mkpath creates: with 022, a
    // wanted 0777 would come out as 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// While it lives: no runtime directory, and a temporary directory of the test's.
class WithoutRuntimeDirectory {
public:
    // Both old values are read before the body changes either variable.
    explicit WithoutRuntimeDirectory(const QString& temporary)
        : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_temporary(qgetenv("TMPDIR"))
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temporary));
    }
    ~WithoutRuntimeDirectory()
    {
        // The fixture has given this variable a value before any test body runs, so it is put back
        // without asking whether it was set.
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        if (m_temporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_temporary);
    }
    WithoutRuntimeDirectory(const WithoutRuntimeDirectory&) = delete;
    WithoutRuntimeDirectory& operator=(const WithoutRuntimeDirectory&) = delete;

private:
    QByteArray m_runtime;
    QByteArray m_temporary;
};

} // namespace

class SocketDirectoryTest : public WithTestEnvironment {
protected:
    // Only names the path. Nothing is created there, so each case decides what prepare finds.
    [[nodiscard]] QString directory() const { return environment.root() + QStringLiteral("/sockets"); }
};

struct Found {
    const char* name;
    std::function<void(const QString& directory)> make; // what is found in the directory's place
    bool otherOwner;                                    // it belongs to another user
    const char* failure;                                // part of the message, or nothing when it is used
    friend void PrintTo(const Found& row, std::ostream* out) { *out << row.name; }
};

class SocketDirectoryFoundTest : public SocketDirectoryTest, public ::testing::WithParamInterface<Found> {};

TEST_P(SocketDirectoryFoundTest, IsUsedOnlyWhenItIsTheUsersAlone)
{
    GetParam().make(directory());
    QString failure;
    // Giving a directory to another user takes privileges, so the case shifts the expected user
    // instead: run as 1000, prepare is told 1001 and finds a directory owned by 1000.
    const bool prepared =
        SocketDirectory::prepare(directory(), &failure, GetParam().otherOwner ? ::getuid() + 1 : ::getuid());
    if (GetParam().failure) {
        EXPECT_FALSE(prepared);
        EXPECT_TRUE(failure.contains(QString::fromUtf8(GetParam().failure))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(directory())) << failure.toStdString();
    } else {
        EXPECT_TRUE(prepared) << failure.toStdString();
        // This holds for the row that starts at 0755 too, so prepare has to narrow a directory
        // that others can read but not write.
        EXPECT_EQ(modeOf(directory()), mode_t(0700));
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketDirectoryFoundTest,
    ::testing::Values(
        Found{"Nothing", [](const QString&) {}, false, nullptr},
        Found{"TheUsersOwn", [](const QString& d) { makeDirectory(d, 0700); }, false, nullptr},
        // Made by an earlier version: others could only look into it.
        Found{"TheUsersOwnReadableByOthers", [](const QString& d) { makeDirectory(d, 0755); }, false, nullptr},
        Found{"OpenToEveryone", [](const QString& d) { makeDirectory(d, 0777); }, false, "其他用户可以写入"},
        Found{"WritableByTheGroup", [](const QString& d) { makeDirectory(d, 0770); }, false, "其他用户可以写入"},
        Found{"AnotherUsers", [](const QString& d) { makeDirectory(d, 0700); }, true, "不属于当前用户"},
        Found{"ALinkToTheUsersOwn",
              [](const QString& d) {
                  // The target has the owner and mode of the accepted TheUsersOwn row, so the
                  // refusal can only be due to the link.
                  makeDirectory(d + QStringLiteral("-target"), 0700);
                  ASSERT_TRUE(QFile::link(d + QStringLiteral("-target"), d));
              },
              false, "不是目录"},
        Found{"AFile", [](const QString& d) { writeFile(d, "x"); }, false, "不是目录"}),
    [](const auto& row) { return std::string(row.param.name); });

// Without a runtime directory the sockets go below the temporary directory,
// where another user may have made the per-user directory first.
TEST_F(SocketDirectoryTest, WithoutARuntimeDirectoryThePerUserOneIsCheckedToo)
{
    const QString temporary = environment.root() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    const WithoutRuntimeDirectory unset(temporary);
    const QString perUser = temporary + QStringLiteral("/quillo-") + QString::number(::getuid());
    // There are two levels below the temporary directory: for user 1000 the path ends in
    // tmp/quillo-1000/quillo. prepare has to make both, each with mode 0700.
    EXPECT_EQ(SocketDirectory::path(), perUser + QStringLiteral("/quillo"));

    QString failure;
    ASSERT_TRUE(SocketDirectory::prepare(SocketDirectory::path(), &failure)) << failure.toStdString();
    EXPECT_EQ(modeOf(perUser), mode_t(0700));
    EXPECT_EQ(modeOf(SocketDirectory::path()), mode_t(0700));

    // Only the upper level is opened; the sockets' own directory stays at 0700. Whoever can write
    // to the parent can rename or replace what is in it, so the parent has to be checked as well,
    // and the message must name it.
    ASSERT_EQ(::chmod(QFile::encodeName(perUser).constData(), 0777), 0);
    EXPECT_FALSE(SocketDirectory::prepare(SocketDirectory::path(), &failure));
    EXPECT_TRUE(failure.contains(perUser)) << failure.toStdString();
    EXPECT_FALSE(SocketDirectory::isTrusted(SocketDirectory::path()));
}

// The programs refuse to take their lock or listen in such a directory, and
// send nothing there.
struct Listener {
    const char* name;
    std::function<bool(const QString& path, QString* error)> listen;
    // A function and not a string, because the path depends on variables that the test changes
    // after the table has been built.
    QString (*path)();
    friend void PrintTo(const Listener& row, std::ostream* out) { *out << row.name; }
};

class SocketDirectoryListenerTest : public SocketDirectoryTest, public ::testing::WithParamInterface<Listener> {};

TEST_P(SocketDirectoryListenerTest, RefusesADirectoryOthersMayWriteTo)
{
    // The first round opens the sockets' directory itself, the second the per-user directory above
    // it, where the sockets' directory does not exist yet.
    for (const bool runtime : {true, false}) {
        SCOPED_TRACE(runtime ? "in the runtime directory" : "in the temporary directory");
        const QString temporary = environment.root() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(temporary));
        // Declared outside the condition so that the changed environment lasts until the end of
        // the round. Its destructor then restores the variables.
        std::optional<WithoutRuntimeDirectory> unset;
        if (!runtime)
            unset.emplace(temporary);
        const QString exposed =
            runtime ? SocketDirectory::path() : temporary + QStringLiteral("/quillo-") + QString::number(::getuid());
        makeDirectory(exposed, 0777);
        QString error;
        // The path is asked for again here, after the environment has been changed, so it matches
        // the round.
        EXPECT_FALSE(GetParam().listen(GetParam().path(), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("其他用户可以写入"))) << error.toStdString();
        // A refusal must also leave no socket or lock file behind.
        EXPECT_FALSE(QFileInfo::exists(GetParam().path()));
        ASSERT_TRUE(QDir(exposed).removeRecursively());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SocketDirectoryListenerTest,
                         ::testing::Values(Listener{
                                               "Lock",
                                               [](const QString&, QString* error) {
                                                   // The lock works out its own path from the name, so
                                                   // this row leaves the path parameter unused. The
                                                   // text of the refusal comes from the lock, not from
                                                   // a listen call.
                                                   const SingleInstanceLock lock(QStringLiteral("app"));
                                                   *error = lock.failure();
                                                   return lock.isHeld();
                                               },
                                               [] { return SocketDirectory::path() + QStringLiteral("/app.lock"); }},
                                           Listener{"WidgetHost",
                                                    [](const QString& path, QString* error) {
                                                        const SingleInstanceLock lock(QStringLiteral("widget-host"));
                                                        QLocalServer server;
                                                        return LocalSocketServer::listen(server, path, lock, error);
                                                    },
                                                    &WidgetCenter::socketPath},
                                           Listener{"AppIntents",
                                                    [](const QString& path, QString* error) {
                                                        // As the Lock row shows, this lock is not held in
                                                        // such a directory. listen therefore receives a lock
                                                        // that was refused and still has to report the
                                                        // directory as the reason.
                                                        const SingleInstanceLock lock(QStringLiteral("app"));
                                                        AppIntentServer server([](const auto&, auto) {});
                                                        return server.listen(path, lock, error);
                                                    },
                                                    &AppIntentChannel::socketPath}),
                         [](const auto& row) { return std::string(row.param.name); });

// The directory belongs to the user running the test, so its mode of 0777 alone has to stop the
// request. The fake host is made before the reload, so that there is a listener the request could
// have reached.
TEST_F(SocketDirectoryTest, NoReloadRequestGoesToAnotherUsersSocket)
{
    // Someone else's listener, in a directory everyone may write to.
    makeDirectory(SocketDirectory::path(), 0777);
    FakeWidgetHost impostor;
    WidgetCenter().reloadAllTimelines();
    impostor.settle();
    EXPECT_TRUE(impostor.received().empty());
}
