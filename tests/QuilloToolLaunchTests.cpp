/*
 * Checks what quillo-tool lists and launches by its exit code, its output and the files that small
 * shell scripts leave behind. Before each test the fixture writes the scripts, the desktop entries
 * and a folders.json with slots 0 to 4 filled, and prepares an environment that leads to them. The
 * tests then run the tool in that environment. Marker files are waited for, since a launched
 * program need not be done when the tool ends.
 */
#include "CanonicalUuid.h"
#include "FolderJson.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// quillo-tool's apps, shortcuts and open, run as a program in a private
// world: desktop entries in a temporary XDG_DATA_DIRS, a shortcut, and a URL
// opener on PATH that logs what it is asked.

namespace {

constexpr int waitLimitMs = 20000;
// Fixed, so that open() can name the folder that SetUp stores.
const QUuid folderID = QUuid::fromString(QStringLiteral("{7d444840-9dc0-11d1-b245-5ffdce74fad2}"));

SlotConfig slot(SlotLaunchKind kind, const QString& value)
{
    SlotConfig config = SlotConfig::blank();
    config.launchKind = kind;
    config.launchValue = value;
    config.launchSource = SlotLaunchSource::app;
    return config;
}

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

class QuilloToolLaunchTest : public WithTestEnvironment {
protected:
    void SetUp() override
    {
        const QString data = environment.root() + QStringLiteral("/system-data");
        const QString bin = environment.root() + QStringLiteral("/bin");
        // Appends one line for each argument. The file first appears with the first call, so a
        // missing log means that no URL was passed on.
        writeScript(bin + QStringLiteral("/xdg-open"), "printf '%s\\n' \"$@\" >> '" + path("opened.log") + "'\n");
        // path("") ends in a slash, so `marker app` writes app.marker directly under the root.
        writeScript(bin + QStringLiteral("/marker"), "echo \"$1\" > '" + path("") + "'\"$1\".marker\n");
        const auto entry = [&](const char* file, const QByteArray& body) {
            writeFile(data + QStringLiteral("/applications/") + QLatin1String(file),
                      "[Desktop Entry]\nType=Application\n" + body);
        };
        // The argument `app` names the marker file that shows this entry was run. Only GenericName
        // contains the word that the search for "editor" looks for.
        entry("notes-app.desktop",
              "Name=Notes\nName[zh_CN]=笔记\nGenericName=Editor\nExec=" + QFile::encodeName(bin) + "/marker app\n");
        entry("org.example.Player.desktop", "Name=Player\nExec=true\n");
        // Not in the list that the first test expects, nor is the entry below with NoDisplay.
        entry("my_tool.desktop", "Name=Tool\nExec=true\n");
        entry("org.example.Hidden.desktop", "Name=Hidden\nNoDisplay=true\nExec=true\n");
        // The file name is the name of the shortcut, space included, just as slot 1 and the
        // listing give it.
        writeScript(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/quillo/shortcuts/晨间 记录"),
                    "'" + QFile::encodeName(bin) + "/marker' shortcut\n");

        m_environment = programEnvironment();
        m_environment.insert(QStringLiteral("XDG_DATA_DIRS"), data);
        // The scripts come first so that this xdg-open is found before an installed one; the rest
        // of PATH stays for other commands.
        m_environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + m_environment.value("PATH"));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        // Removed so that no value from the surrounding environment reaches the tool.
        m_environment.remove(QStringLiteral("QUILLO_SYSTEM_VERSION"));

        QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
        folder.id = folderID;
        folder.slots[0] = slot(SlotLaunchKind::application, QStringLiteral("desktop.notes-app"));
        folder.slots[1] = slot(SlotLaunchKind::shortcut, QStringLiteral("晨间 记录"));
        folder.slots[2] = slot(SlotLaunchKind::url, QStringLiteral("https://example.com/a"));
        // Nothing above creates this application or the shortcut in slot 4, and slot 5 stays
        // blank: the three ways to fail.
        folder.slots[3] = slot(SlotLaunchKind::application, QStringLiteral("org.example.Missing"));
        folder.slots[4] = slot(SlotLaunchKind::shortcut, QStringLiteral("没有这个"));
        writeFile(path("folders.json"), FolderJson::encodeFolders({folder}).value());
    }

    [[nodiscard]] QByteArray path(const char* name) const
    {
        return QFile::encodeName(environment.root() + QLatin1Char('/') + QLatin1String(name));
    }
    static void writeScript(const QString& file, const QByteArray& body)
    {
        writeFile(file, "#!/bin/sh\n" + body);
        // setPermissions replaces the whole set, so reading and writing are named along with the
        // execute bit that a launch needs.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A run over the limit is recorded as a failure but does not stop the test; the result then
    // holds what was printed so far, and the process is killed as `tool` goes out of scope.
    ToolRun run(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-tool"), arguments);
        EXPECT_TRUE(tool.waitForFinished(waitLimitMs));
        return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }
    ToolRun open(int slotIndex) const
    {
        return run({QStringLiteral("open"), QString::fromUtf8(path("folders.json")), CanonicalUuid::toString(folderID),
                    QString::number(slotIndex)});
    }
    // Returns as soon as the file exists and gives up after the limit, so only a failing test
    // takes the full time.
    [[nodiscard]] bool appears(const char* marker) const
    {
        return QTest::qWaitFor([&] { return QFileInfo::exists(QString::fromUtf8(path(marker))); }, waitLimitMs);
    }

    QProcessEnvironment m_environment;
};

} // namespace

TEST_F(QuilloToolLaunchTest, ListsTheApplicationsThePickerOffersAndTheShortcuts)
{
    const ToolRun all = run({QStringLiteral("apps")});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    // The order tells names from ids: sorted by id, desktop.notes-app would come first. An entry
    // called plain notes-app is listed with the prefix, org.example.Player as it is.
    EXPECT_EQ(all.out, QStringLiteral("org.example.Player\tPlayer\ndesktop.notes-app\t笔记\n")); // by name
    const ToolRun matching = run({QStringLiteral("apps"), QStringLiteral("editor")});
    EXPECT_EQ(matching.out, QStringLiteral("desktop.notes-app\t笔记\n"));

    const ToolRun shortcuts = run({QStringLiteral("shortcuts")});
    EXPECT_EQ(shortcuts.exitCode, 0);
    EXPECT_EQ(shortcuts.out, QStringLiteral("晨间 记录\n"));
}

TEST_F(QuilloToolLaunchTest, OpensWhatATapOpens)
{
    const ToolRun application = open(0);
    EXPECT_EQ(application.exitCode, 0) << application.err.toStdString();
    EXPECT_TRUE(appears("app.marker"));

    const ToolRun shortcut = open(1);
    EXPECT_EQ(shortcut.exitCode, 0) << shortcut.err.toStdString();
    EXPECT_TRUE(appears("shortcut.marker"));

    const ToolRun link = open(2);
    EXPECT_EQ(link.exitCode, 0) << link.err.toStdString();
    // The exact content shows a single call with a single argument, so the application and the
    // shortcut opened before did not go through xdg-open.
    EXPECT_EQ(readFileBytes(QString::fromUtf8(path("opened.log"))), "https://example.com/a\n");
}

TEST_F(QuilloToolLaunchTest, SaysWhatThePersonReadsWhenNothingOpens)
{
    for (const int index : {3, 4, 5}) {
        SCOPED_TRACE(index);
        const ToolRun failed = open(index);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.out.isEmpty());
        EXPECT_TRUE(failed.err.startsWith(QStringLiteral("未能打开"))) << failed.err.toStdString();
    }
    // Checked after all three runs: none of them fell back to the URL opener.
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(path("opened.log"))));
}
