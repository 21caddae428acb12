/*
 * Checks the switch that starts the widget host at login, which is a desktop entry in the
 * autostart directory. Most steps use a new LoginStart, so what they see must have been kept on
 * disk. The tests cover writing and removing the entry, turning it on once for the first widget,
 * respecting an earlier choice, recovering from a failed write and quoting unusual program paths.
 */
#include "LoginStart.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A file that cannot be opened reads as empty, which then fails the checks of the entry's text.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LoginStartTest : public WithTestEnvironment {
protected:
    // Spelled out here instead of asking LoginStart, so that a wrong directory is noticed.
    [[nodiscard]] QString autostartDirectory() const
    {
        return environment.root() + QStringLiteral("/XDG_CONFIG_HOME/autostart");
    }
    // A new LoginStart is what the next start of the host sees.
    [[nodiscard]] static LoginStart next()
    {
        return LoginStart::forProgram(QStringLiteral("/usr/bin/quillo-widget-host"));
    }
};

} // namespace

TEST_F(LoginStartTest, TheEntryIsTheHostsDesktopFileInTheAutostartDirectory)
{
    EXPECT_EQ(next().entryPath(), autostartDirectory() + QStringLiteral("/com.tovren.quillo.widgethost.desktop"));
    EXPECT_FALSE(next().isOn());
}

TEST_F(LoginStartTest, SwitchingOnWritesAnEntryThatRunsTheProgramAndOffRemovesIt)
{
    LoginStart loginStart = next();
    ASSERT_TRUE(loginStart.setOn(true));
    EXPECT_TRUE(next().isOn());
    const QByteArray entry = contents(loginStart.entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nExec=/usr/bin/quillo-widget-host\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nTryExec=/usr/bin/quillo-widget-host\n")) << entry.toStdString();

    ASSERT_TRUE(loginStart.setOn(false));
    EXPECT_FALSE(QFileInfo::exists(loginStart.entryPath()));
    EXPECT_FALSE(next().isOn());
    // Asking for the state that already holds counts as success, even with no file to remove.
    EXPECT_TRUE(loginStart.setOn(false)) << "switching off what is off";
}

TEST_F(LoginStartTest, TheFirstWidgetSwitchesItOnOnceAndNeverAfterThePersonSwitchedItOff)
{
    // True means that this call switched it on. The call after setOn(false) returns false and must
    // leave the entry absent.
    EXPECT_TRUE(next().switchOnFirstTime());
    EXPECT_TRUE(next().isOn());

    ASSERT_TRUE(next().setOn(false));
    EXPECT_FALSE(next().switchOnFirstTime());
    EXPECT_FALSE(next().isOn());
}

TEST_F(LoginStartTest, TheFirstWidgetLeavesAlonePersonsEarlierChoice)
{
    // No entry exists yet, so the choice has to be remembered apart from the entry; its absence
    // alone would look like a first start.
    ASSERT_TRUE(next().setOn(false)); // the person switched it off before any widget
    EXPECT_FALSE(next().switchOnFirstTime());
    EXPECT_FALSE(next().isOn());
}

TEST_F(LoginStartTest, AFailedWriteIsReportedAndTriedAgainByTheNextFirstWidget)
{
    // A file where the autostart directory belongs.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(autostartDirectory()).absolutePath()));
    // A plain file of that name keeps the directory from being created, so the entry cannot be
    // written.
    QFile blocker(autostartDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(next().switchOnFirstTime());
    EXPECT_FALSE(next().isOn());

    ASSERT_TRUE(QFile::remove(autostartDirectory()));
    // Succeeds only if the failed attempt was not remembered as a choice.
    EXPECT_TRUE(next().switchOnFirstTime());
    EXPECT_TRUE(next().isOn());
}

TEST_F(LoginStartTest, AnEntryForAnyProgramPathIsAValidDesktopEntry)
{
    const QString program = QStringLiteral("/opt/澄屿 100%/quillo-widget-host");
    // The path has a space, a percent sign and letters outside ASCII. The third argument replaces
    // the place where the choice is remembered.
    LoginStart loginStart(program, autostartDirectory(), environment.root() + QStringLiteral("/chosen"));
    ASSERT_TRUE(loginStart.setOn(true));
    const QByteArray entry = contents(loginStart.entryPath());
    // Exec is a command line: the space calls for quotes, and % starts a field code, so 100%
    // becomes 100%%. TryExec is a plain path and takes neither.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/澄屿 100%%/quillo-widget-host\"\n").toUtf8()))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nTryExec=/opt/澄屿 100%/quillo-widget-host\n").toUtf8()))
        << entry.toStdString();

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {loginStart.entryPath()});
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) did not run";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    // The readAll in the message above runs only when the exit code is wrong, so after a success
    // the whole output is still here and even a warning fails the test.
    EXPECT_EQ(validate.readAll(), QByteArray());
}
