/*
 * Runs `quillo-tool resolve` on a stored folder and compares exit code, standard output and
 * standard error with a table of cases. One document with six filled slots serves them all, and
 * each case is a process of its own. Code 0 goes with an action on standard output, 1 with a
 * message for the person on standard error, and 2 with arguments the tool does not accept.
 */
#include "CanonicalUuid.h"
#include "FolderJson.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

const QUuid folderID = QUuid::fromString(QStringLiteral("{7d444840-9dc0-11d1-b245-5ffdce74fad2}"));

SlotConfig slot(SlotLaunchKind kind, const QString& value, SlotLaunchSource source = SlotLaunchSource::app)
{
    SlotConfig config = SlotConfig::blank();
    config.launchKind = kind;
    config.launchValue = value;
    config.launchSource = source;
    return config;
}

// Slot 2 is the only one with the system as its source, which makes its result depend on the
// version. Slot 12 lies outside the small layout, so it opens only with the medium size.
QByteArray foldersDocument()
{
    QuilloModel folder = QuilloModel::blank(QStringLiteral("常用"));
    folder.id = folderID;
    folder.slots[0] = slot(SlotLaunchKind::application, QStringLiteral("com.example.notes"));
    folder.slots[1] = slot(SlotLaunchKind::shortcut, QStringLiteral("晨间 记录"));
    folder.slots[2] = slot(SlotLaunchKind::application, QStringLiteral("com.example.bound"), SlotLaunchSource::system);
    folder.slots[3] = slot(SlotLaunchKind::url, QStringLiteral("tel://10086"));
    // The capitals matter: QUrl turns a host into lower case, and the case expects the link as
    // written here.
    folder.slots[4] = slot(SlotLaunchKind::url, QStringLiteral("myapp://OpenPage/X"));
    folder.slots[12] = slot(SlotLaunchKind::url, QStringLiteral("https://example.com/a"));
    return FolderJson::encodeFolders({folder}).value();
}

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// `resolve` goes first and the rest follows unchanged, which lets the cases put options before or
// after the file, id and index.
ToolRun resolve(const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(programEnvironment());
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-tool"),
               QStringList{QStringLiteral("resolve")} + arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

TEST(QuilloToolResolveTest, PrintsWhatATapOpensOrWhatThePersonReads)
{
    TestEnvironment environment;
    // Has to come before the first resolve(), which asks for the program environment on each run.
    qunsetenv("QUILLO_SYSTEM_VERSION");
    const QString named = environment.root() + QStringLiteral("/exports/folders.json");
    // The same content under another file name, to show that the path is used as given.
    const QString other = environment.root() + QStringLiteral("/exports/backup.json");
    writeFile(named, foldersDocument());
    writeFile(other, foldersDocument());
    const QString id = CanonicalUuid::toString(folderID);

    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString out;
        QString err;
    };
    // Shared by the cases where the slot exists but does not open. Output is compared whole, so
    // the line break at the end counts.
    const QString cannotOpen = QStringLiteral("未能打开。请确认目标 App 已安装，或检查快捷指令名称和链接。\n");
    // 4294967299 is 2^32 + 3: cut to 32 bits it would become 3, a filled slot, and open the
    // service number instead of failing. Slot 2 is tried with versions 26 and 27, and only the
    // first opens it. The shortcut's name must arrive percent-encoded, its space as %20.
    const Case cases[] = {
        {"application", {named, id, "0"}, 0, "openApplication com.example.notes\n", ""},
        {"shortcut, from a file of another name",
         {other, id, "1"},
         0,
         "openURL shortcuts://run-shortcut?name=%E6%99%A8%E9%97%B4%20%E8%AE%B0%E5%BD%95\n",
         ""},
        {"medium layout", {named, id, "12", "--size", "medium"}, 0, "openURL https://example.com/a\n", ""},
        {"service number, as written", {named, id, "3"}, 0, "openURL tel://10086\n", ""},
        {"host in capitals, as written", {named, id, "4"}, 0, "openURL myapp://OpenPage/X\n", ""},
        {"small layout by default", {named, id, "12"}, 1, "", cannotOpen},
        {"bound on the home screen, 26",
         {"--version", "26", named, id, "2"},
         0,
         "openApplication com.example.bound\n",
         ""},
        {"bound on the home screen, 27", {named, id, "2", "--version", "27"}, 1, "", cannotOpen},
        {"negative index", {named, id, "-1"}, 1, "", QStringLiteral("这个位置已不可用，请重新选择文件夹。\n")},
        {"index beyond 32 bits",
         {named, id, "4294967299"},
         1,
         "",
         QStringLiteral("这个位置已不可用，请重新选择文件夹。\n")},
        {"not a number", {named, id, "first"}, 2, "", ""},
        {"unknown version", {named, id, "0", "--version", "25"}, 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = resolve(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        // The wording of usage errors is left open, but standard output must still be empty for
        // them.
        if (c.exitCode != 2) {
            EXPECT_EQ(run.err, c.err);
        }
    }
}
