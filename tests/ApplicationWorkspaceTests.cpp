/*
 * Opens desktop entries by identifier through the application workspace, and checks that the
 * reported application state follows a window being shown and hidden. The suite's setup lays out
 * private XDG directories whose entries run a small script, and the script creates a marker file
 * named in the entry. A test opens an identifier, checks the returned result and, for a launch,
 * waits for the marker to appear. Entries and markers last for the whole suite, so each launched
 * entry has a marker of its own.
 */
#include "ApplicationState.h"
#include "DesktopApplicationWorkspace.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// qWaitFor returns as soon as its condition holds, so the full limit is spent only when a launch
// leaves no marker.
constexpr int waitLimitMs = 10000;

} // namespace

// GLib reads the XDG directories once per process, so the whole suite shares
// one world, laid out before the first launch: an entry in the private data
// home, one in a private data directory, and one whose program is missing.
class ApplicationWorkspaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Comes first: systemDataDir(), userEntry() and marker() all dereference this pointer.
        environment = std::make_unique<TestEnvironment>();
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemDataDir()));

        // The redirection creates the file named by the first argument, so a marker shows both
        // that the program ran and that its argument arrived.
        const QString launcher = environment->root() + QStringLiteral("/write-marker.sh");
        writeFile(launcher, "#!/bin/sh\necho launched > \"$1\"\n");
        QFile::setPermissions(launcher, QFile::permissions(launcher) | QFile::ExeOwner);
        // The quotes keep each path one argument even if it holds spaces:
        // Exec="<root>/write-marker.sh" "<root>/user.marker".
        writeEntry(userEntry(), QStringLiteral("\"%1\" \"%2\"").arg(launcher, marker("user")));
        writeEntry(systemDataDir() + QStringLiteral("/applications/org.quillo.SystemTest.desktop"),
                   QStringLiteral("\"%1\" \"%2\"").arg(launcher, marker("system")));
        writeEntry(environment->root() +
                       QStringLiteral("/XDG_DATA_HOME/applications/org.quillo.MissingProgram.desktop"),
                   QStringLiteral("\"%1/no-such-program\"").arg(environment->root()));
        // A link to "/" (stow-like tools make such links) is never walked.
        QDir().mkpath(environment->root() + QStringLiteral("/XDG_DATA_HOME/applications"));
        QFile::link(QStringLiteral("/"), environment->root() + QStringLiteral("/XDG_DATA_HOME/applications/root"));
        // Desktop-file IDs without a dot, opened as "desktop.<ID>".
        for (const char* name : {"quillo-dotless", "quillo-both", "desktop.quillo-both"})
            writeEntry(systemDataDir() + QStringLiteral("/applications/%1.desktop").arg(QLatin1String(name)),
                       QStringLiteral("\"%1\" \"%2\"").arg(launcher, marker(name)));
    }

    static void TearDownTestSuite()
    {
        qputenv("XDG_DATA_DIRS", savedDataDirs);
        environment.reset();
    }

    static QString systemDataDir() { return environment->root() + QStringLiteral("/system-data"); }
    static QString userEntry()
    {
        return environment->root() + QStringLiteral("/XDG_DATA_HOME/applications/org.quillo.UserTest.desktop");
    }
    static QString marker(const char* name) { return environment->root() + QStringLiteral("/%1.marker").arg(name); }

    static void writeEntry(const QString& path, const QString& exec)
    {
        writeFile(path,
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillo Test\nExec=%1\n").arg(exec).toUtf8());
    }

    static ApplicationWorkspace::Result open(const QString& identifier)
    {
        return DesktopApplicationWorkspace().openApplication(identifier);
    }

    // Static because SetUpTestSuite() runs once, before the first fixture object exists.
    static inline std::unique_ptr<TestEnvironment> environment;
    static inline QByteArray savedDataDirs;
};

TEST_F(ApplicationWorkspaceTest, LaunchesEntriesOfEveryApplicationDirectory)
{
    struct Row {
        const char* identifier;
        const char* marker;
    };
    for (const Row& row : {Row{"org.quillo.UserTest", "user"}, Row{"org.quillo.SystemTest", "system"}}) {
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(open(QString::fromUtf8(row.identifier)), ApplicationWorkspace::Result::accepted);
        // The script runs in a process of its own, so its marker may appear only after open() has
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker(row.marker)); }, waitLimitMs));
    }
}

TEST_F(ApplicationWorkspaceTest, OpensTheDesktopFormOfAnIDWithoutADot)
{
    struct Row {
        const char* identifier;
        const char* marker;
    };
    // "desktop.<ID>" is "<ID>.desktop" only when no entry has the whole name.
    for (const Row& row :
         {Row{"desktop.quillo-dotless", "quillo-dotless"}, Row{"desktop.quillo-both", "desktop.quillo-both"}}) {
        // The first row has no entry under its whole name and falls back to
        // quillo-dotless.desktop; the second finds desktop.quillo-both.desktop and must stop
        // there.
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(open(QString::fromUtf8(row.identifier)), ApplicationWorkspace::Result::accepted);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker(row.marker)); }, waitLimitMs));
    }
    // Checked after the longer name's marker has appeared; a marker here would mean the fallback
    // ran although the whole name matched.
    EXPECT_FALSE(QFileInfo::exists(marker("quillo-both")));
    // Nothing is left after the prefix, so there is no ID to look up.
    EXPECT_EQ(open(QStringLiteral("desktop.")), ApplicationWorkspace::Result::rejected);
    EXPECT_EQ(open(QStringLiteral("desktop.org.quillo.Unknown")), ApplicationWorkspace::Result::rejected);
}

TEST_F(ApplicationWorkspaceTest, RejectsWhatIsNoLaunchableEntry)
{
    // The path rows name the user entry's file: only an entry name may reach it.
    const QString entryPath = userEntry().chopped(int(qstrlen(".desktop")));
    // With ".desktop" appended, entryPath is exactly the user entry's file, and the two relative
    // rows lead to it from the applications directory and from the data home. A lookup that joined
    // paths unchecked would therefore launch it.
    const QString rows[] = {
        QStringLiteral("org.quillo.Unknown"),
        QStringLiteral("org.quillo.MissingProgram"),
        QString(),
        entryPath,
        QStringLiteral("../applications/org.quillo.UserTest"),
        QStringLiteral("applications/org.quillo.UserTest"),
    };
    for (const QString& identifier : rows) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(open(identifier), ApplicationWorkspace::Result::rejected);
    }
}

TEST(ApplicationStateTest, FollowsTheWindows)
{
    EXPECT_EQ(ApplicationStates::current(), ApplicationState::background);

    QWindow window;
    window.show();
    window.requestActivate();
    // Activation is granted by the window system, so the state is read only once the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(ApplicationStates::current(), ApplicationState::active);

    window.hide();
    // Polls while events are processed, as the state need not change within hide() itself.
    EXPECT_TRUE(QTest::qWaitFor([] { return ApplicationStates::current() == ApplicationState::background; }));
}
