/*
 * Checks how shortcuts kept as files in one folder are listed, resolved, started and reached
 * through links. The fixture writes small scripts and desktop entries into that folder, and each
 * script leaves a marker file when it runs, so a test learns of a detached start by waiting for
 * the marker. Refusals are judged by the return value and by markers that stay absent. The later
 * tests redirect the process's own output to see what a started shortcut inherits, decode link
 * addresses without touching the folder, and send links through the launcher with a fake opener
 * behind it.
 */
#include "DesktopFakes.h"
#include "DesktopShortcuts.h"
#include "ShortcutFolder.h"
#include "SlotLauncher.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// An upper bound, not a delay: the waits return as soon as their condition holds, so only a
// failing test takes this long.
constexpr int waitLimitMs = 10000;

// The shortcuts folder of a private data home, and a place outside it.
class ShortcutFolderTest : public WithTestEnvironment {
protected:
    [[nodiscard]] QString shortcut(const QString& name) const { return ShortcutFolder::directory() + '/' + name; }
    [[nodiscard]] QString marker(const char* name) const
    {
        return environment.root() + QStringLiteral("/%1.marker").arg(QLatin1String(name));
    }

    // A script that writes its argument count and working directory.
    void writeScript(const QString& path, const char* markerName, bool executable = true) const
    {
        // The shell opens the redirection before echo writes, so the marker can exist for a moment
        // while still empty. The single quotes keep a path with spaces whole.
        writeFile(path, "#!/bin/sh\necho \"$# $(pwd)\" > '" + QFile::encodeName(marker(markerName)) + "'\n");
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner;
        // The owner's execute bit is the one difference between a script that counts as a shortcut
        // and one that doesn't.
        QFile::setPermissions(path, executable ? permissions | QFile::ExeOwner : permissions);
    }

    [[nodiscard]] bool appears(const char* markerName) const
    {
        // Waiting this way keeps Qt's events running. It proves that the script began, not that
        // its line is complete.
        return QTest::qWaitFor([&] { return QFileInfo::exists(marker(markerName)); }, waitLimitMs);
    }
};

} // namespace

TEST_F(ShortcutFolderTest, NamesTheExecutablesAndDesktopFilesOfTheFolder)
{
    writeScript(shortcut(QStringLiteral("晨间 记录")), "morning");
    writeScript(shortcut(QStringLiteral("notes.txt")), "notes", false);
    // Name differs from the file name on purpose: the entry is listed as "Editor", not "E".
    writeFile(shortcut(QStringLiteral("Editor.desktop")), "[Desktop Entry]\nType=Application\nName=E\nExec=true\n");
    writeScript(environment.root() + QStringLiteral("/outside.sh"), "outside");
    ASSERT_TRUE(QFile::link(environment.root() + QStringLiteral("/outside.sh"), shortcut(QStringLiteral("linked"))));
    ASSERT_TRUE(QDir().mkpath(shortcut(QStringLiteral("folder"))));
    writeScript(shortcut(QStringLiteral(".hidden")), "hidden");

    // Left out are the file without the execute bit, the link leading outside, the directory and
    // the hidden script. The comparison includes order.
    EXPECT_EQ(ShortcutFolder::names(), (QStringList{"Editor", "晨间 记录"}));
}

TEST_F(ShortcutFolderTest, RunsAScriptWithoutArgumentsInTheHomeDirectory)
{
    writeScript(shortcut(QStringLiteral("晨间 记录")), "morning");
    ASSERT_TRUE(ShortcutFolder::run(QStringLiteral("晨间 记录")));
    ASSERT_TRUE(appears("morning"));
    // Existence isn't enough here, because the content is compared next and the marker may still
    // be empty.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !readFileBytes(marker("morning")).isEmpty(); }, waitLimitMs));
    // "0" is the script's argument count, followed by its working directory.
    EXPECT_EQ(readFileBytes(marker("morning")), "0 " + QFile::encodeName(QDir::homePath()) + '\n');
}

TEST_F(ShortcutFolderTest, LaunchesADesktopFileThroughItsEntry)
{
    const QString program = environment.root() + QStringLiteral("/program.sh");
    writeScript(program, "desktop");
    writeFile(shortcut(QStringLiteral("Desk.desktop")),
              "[Desktop Entry]\nType=Application\nName=Desk\nExec=\"" + QFile::encodeName(program) + "\"\n");
    EXPECT_TRUE(ShortcutFolder::run(QStringLiteral("Desk")));
    EXPECT_TRUE(appears("desktop"));
}

TEST_F(ShortcutFolderTest, RefusesWhatIsNoShortcutOfTheFolder)
{
    writeScript(environment.root() + QStringLiteral("/outside.sh"), "outside");
    // Placed in the parent of the shortcuts folder, so that "../up.sh" names a real executable and
    // its refusal isn't merely a missing file.
    writeScript(QFileInfo(ShortcutFolder::directory()).path() + QStringLiteral("/up.sh"), "up");
    writeScript(shortcut(QStringLiteral("sub/inner")), "inner");
    ASSERT_TRUE(QFile::link(environment.root() + QStringLiteral("/outside.sh"), shortcut(QStringLiteral("linked"))));
    writeScript(shortcut(QStringLiteral("plain")), "plain", false);
    writeFile(shortcut(QStringLiteral("Broken.desktop")),
              "[Desktop Entry]\nType=Application\nName=B\nExec=no-such-program-q16\n");

    // Besides paths that leave or descend from the folder, "Broken" has an entry whose program
    // doesn't exist, and "Broken.desktop" spells out a suffix that names don't carry.
    const char* rows[] = {"",       ".",     "..",      "../up.sh", "sub/inner",      "sub",
                          "linked", "plain", "missing", "Broken",   "Broken.desktop", "/bin/true"};
    for (const char* name : rows) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ShortcutFolder::run(QString::fromUtf8(name)));
    }
    // One run after them: by the time its marker is written, one of theirs,
    // started earlier the same way, would be too.
    writeScript(shortcut(QStringLiteral("later")), "later");
    ASSERT_TRUE(ShortcutFolder::run(QStringLiteral("later")));
    ASSERT_TRUE(appears("later"));
    for (const char* markerName : {"outside", "up", "inner", "plain"})
        EXPECT_FALSE(QFileInfo::exists(marker(markerName))) << markerName;
}

TEST_F(ShortcutFolderTest, NamesTheFileThatWouldRun)
{
    writeScript(shortcut(QStringLiteral("晨间")), "morning");
    writeScript(shortcut(QStringLiteral("plain")), "plain", false);
    writeFile(shortcut(QStringLiteral("Desk.desktop")), "[Desktop Entry]\nType=Application\nName=D\nExec=true\n");
    writeScript(environment.root() + QStringLiteral("/outside.sh"), "outside");
    ASSERT_TRUE(QFile::link(environment.root() + QStringLiteral("/outside.sh"), shortcut(QStringLiteral("linked"))));

    // A desktop entry is asked for without its suffix but answered with it: "Desk" gives the path
    // ending in "Desk.desktop", while "Desk.desktop" gives nothing.
    const std::pair<const char*, std::optional<QString>> rows[] = {
        {"晨间", shortcut(QStringLiteral("晨间"))},
        {"Desk", shortcut(QStringLiteral("Desk.desktop"))},
        {"Desk.desktop", std::nullopt},
        {"plain", std::nullopt},
        {"linked", std::nullopt},
        {"missing", std::nullopt},
        {"../outside.sh", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, path] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ShortcutFolder::file(QString::fromUtf8(name)), path);
    }
}

namespace {

// While it lives, this process's standard output and error go to a file;
// what a child that inherited them writes lands there too.
class CapturedOutput {
public:
    explicit CapturedOutput(const QString& path)
        : m_path(path), m_file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600))
    {
        // Text buffered before the capture must leave now, or it would be flushed into the capture
        // file later.
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; ++i) {
            // Index 0 stands for descriptor 1 and index 1 for descriptor 2. The old target is
            // duplicated before dup2 replaces it, as it couldn't be put back otherwise.
            m_saved[i] = ::dup(i + 1);
            ::dup2(m_file, i + 1);
        }
    }
    // Covers a scope left early; after an explicit restore the descriptors are left alone.
    ~CapturedOutput() { restore(); }
    // A copy would restore and close the same descriptors a second time.
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture; what was written.
    QByteArray restore()
    {
        if (m_file >= 0) {
            // Flushed while the descriptors still point at the file, so that buffered text counts
            // as captured.
            std::fflush(stdout);
            std::fflush(stderr);
            for (int i = 0; i < 2; ++i) {
                ::dup2(m_saved[i], i + 1);
                ::close(m_saved[i]);
            }
            ::close(m_file);
            // Marks the capture as ended, so a second call only reads the file again.
            m_file = -1;
        }
        return readFileBytes(m_path);
    }

private:
    QString m_path;
    int m_file;
    int m_saved[2] = {-1, -1};
};

} // namespace

// A shortcut that writes much would otherwise fill the app's terminal or log.
TEST_F(ShortcutFolderTest, AShortcutsOutputGoesNowhere)
{
    const QString noisy = environment.root() + QStringLiteral("/noisy.sh");
    // Writes one line to each stream, then creates an empty marker named after its first argument:
    // "script" gives "script.marker".
    writeFile(noisy,
              "#!/bin/sh\necho out\necho err >&2\n: > '" + QFile::encodeName(environment.root()) + "/'\"$1\".marker\n");
    QFile::setPermissions(noisy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Shortcuts are run without arguments, so this wrapper supplies the marker's name itself; exec
    // keeps the streams it was given.
    writeFile(shortcut(QStringLiteral("script")), "#!/bin/sh\nexec '" + QFile::encodeName(noisy) + "' script\n");
    QFile::setPermissions(shortcut(QStringLiteral("script")), QFile::ReadOwner | QFile::ExeOwner);
    writeFile(shortcut(QStringLiteral("entry.desktop")),
              "[Desktop Entry]\nType=Application\nName=E\nExec=\"" + QFile::encodeName(noisy) + "\" entry\n");

    for (const char* name : {"script", "entry"}) {
        SCOPED_TRACE(name);
        CapturedOutput output(environment.root() + QStringLiteral("/%1.out").arg(QLatin1String(name)));
        const bool ran = ShortcutFolder::run(QLatin1String(name));
        // The marker comes after both lines.
        const bool finished = ran && appears(name);
        // Restored before the expectations, whose failure messages would otherwise land in the
        // capture file. That is why the results are held in variables first.
        const QByteArray written = output.restore();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(finished);
        EXPECT_EQ(written, QByteArray());
    }
}

TEST(ShortcutURLs, CarryTheNameTheBuilderEncoded)
{
    // An empty name and an absent one differ: "name=" yields an empty string, no query yields
    // nothing. Decoding doesn't judge the name, so "a%2Fb" becomes "a/b" here.
    const std::pair<const char*, std::optional<QString>> rows[] = {
        {"shortcuts://run-shortcut?name=%E6%99%A8%E9%97%B4%20%E8%AE%B0%E5%BD%95", QStringLiteral("晨间 记录")},
        {"shortcuts://run-shortcut?name=a%2Bb%25", QStringLiteral("a+b%")},
        {"shortcuts://run-shortcut?name=a%2Fb", QStringLiteral("a/b")},
        {"shortcuts://run-shortcut?name=", QString()},
        {"shortcuts://run-shortcut", std::nullopt},
        {"shortcuts://other?name=a", std::nullopt},
        {"https://run-shortcut/?name=a", std::nullopt},
        {"weixin://", std::nullopt},
    };
    for (const auto& [url, name] : rows) {
        SCOPED_TRACE(url);
        EXPECT_EQ(ShortcutFolder::nameInURL(QString::fromUtf8(url)), name);
    }
}

TEST_F(ShortcutFolderTest, TheSlotLauncherRunsShortcutLinksItself)
{
    FakeURLOpener opener;
    opener.answers = {true};
    FakeApplicationWorkspace workspace;
    DesktopShortcuts shortcuts;
    SlotLauncher launcher(opener, workspace, shortcuts, SystemVersion{}, {});
    writeScript(shortcut(QStringLiteral("晨间")), "morning");

    // Empty until the completion is called, which tells "not yet" apart from a reported false.
    std::optional<bool> ran, missing;
    launcher.openURL(QStringLiteral("shortcuts://run-shortcut?name=%E6%99%A8%E9%97%B4"),
                     [&](bool opened) { ran = opened; });
    launcher.openURL(QStringLiteral("shortcuts://run-shortcut?name=missing"), [&](bool opened) { missing = opened; });
    EXPECT_FALSE(ran.has_value()) << "the completion comes later";
    // Tests that both completions have come, not what they reported; the values are checked below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran && missing; }, waitLimitMs));
    EXPECT_EQ(ran, true);
    EXPECT_EQ(missing, false);
    EXPECT_TRUE(appears("morning"));
    // Neither link went to the opener, not even the one whose shortcut is missing.
    EXPECT_TRUE(opener.requested.isEmpty());
}
