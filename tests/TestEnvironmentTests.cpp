#include "Bundle.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

// What every test relies on to stay off the person's files and session.

// The test's bundle is this process's; the programs a test starts find
// their own, and the shipped bundle stands in only while it is asked for.
TEST(TestEnvironment, ItsBundleIsForThisProcessOnly)
{
    const QString before = Bundle::main().path();
    {
        const TestEnvironment environment;
        EXPECT_EQ(Bundle::main().path(), environment.bundlePath());
        EXPECT_FALSE(programEnvironment().contains(QStringLiteral("QUILLO_BUNDLE_DIR")));
        {
            const ShippedBundle shipped;
            EXPECT_EQ(Bundle::main().path(), shipped.bundle().path());
            EXPECT_TRUE(QFileInfo::exists(shipped.bundle().path() + QStringLiteral("/AppCatalog/catalog.json")));
        }
        EXPECT_EQ(Bundle::main().path(), environment.bundlePath());
    }
    EXPECT_EQ(Bundle::main().path(), before);
}

TEST(TestEnvironment, HomeAndEveryXdgDirectoryArePrivateToTheTest)
{
    const TestEnvironment environment;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(variable);
        const QString dir = qEnvironmentVariable(variable);
        EXPECT_TRUE(dir.startsWith(environment.root() + QLatin1Char('/'))) << dir.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());
    }
}

TEST(TestEnvironment, AProgramATestStartsHasNoSessionBusAndAPrivateHome)
{
    const TestEnvironment environment;
    QProcess env;
    env.start(QStringLiteral("/usr/bin/env"), {});
    ASSERT_TRUE(env.waitForFinished(10'000));
    const QList<QByteArray> lines = env.readAllStandardOutput().split('\n');
    EXPECT_TRUE(lines.contains("DBUS_SESSION_BUS_ADDRESS=disabled:"));
    EXPECT_TRUE(lines.contains("HOME=" + QFile::encodeName(environment.root()) + "/HOME"));
}
