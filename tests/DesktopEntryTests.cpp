/*
 * Checks how the bytes of a desktop entry are parsed and turned into a command line. Most tests
 * build an entry through entry(), which supplies the group, type and name, then compare the result
 * of command() with a list of program and arguments. Expected programs are looked up on the
 * running machine, because command() yields full paths; `sh` serves as a program that can be found
 * there.
 */
#include "DesktopEntry.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

std::optional<DesktopEntry> entry(const QByteArray& keys)
{
    // The keys go at the end, so they may also open further groups, as the action test does. Each
    // line needs its own newline.
    return DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Name\n" + keys);
}

QString sh()
{
    return QStandardPaths::findExecutable(QStringLiteral("sh"));
}

} // namespace

TEST(DesktopEntry, CommandsExpandTheFieldCodesOfAStartWithoutFiles)
{
    struct Row {
        const char* exec;
        QStringList arguments; // after the program
    };
    // File codes and the codes in the `%d%D%n%N%v%m` word vanish without leaving an empty
    // argument. %i becomes two arguments, and a value with spaces, such as the icon or the path,
    // stays one. `%%` gives a percent sign, and a lone one at the end is kept.
    const Row rows[] = {
        {"sh", {}},
        {"sh %f %F %u %U --x", {"--x"}},
        {"sh %i", {"--icon", "app icon"}},
        {"sh %c", {"Name"}},
        {"sh %k", {"/apps/my app.desktop"}},
        {"sh 100%% %d%D%n%N%v%m", {"100%"}},
        {"sh \"quoted arg\" 'single'", {"quoted arg", "single"}},
        {"sh \"a \\\"b\\\" \\$c\"", {"a \"b\" $c"}},
        // A backslash in a quoted argument is written as four.
        {"sh \"\\\\\\\\\"", {"\\"}},
        {"sh trailing%", {"trailing%"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.exec);
        const auto parsed = entry(QByteArray("Icon=app icon\nExec=") + row.exec + '\n');
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->command(QStringLiteral("/apps/my app.desktop")), QStringList{sh()} + row.arguments);
    }
}

TEST(DesktopEntry, ActionsRunTheirOwnCommand)
{
    const auto parsed = entry("Exec=sh main\nActions=new;nameless;noexec;\n"
                              "[Desktop Action new]\nName=New\nName[zh_CN]=新建\nExec=sh new %k\n"
                              "[Desktop Action nameless]\nExec=sh nameless\n"
                              "[Desktop Action noexec]\nName=NoExec\n");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->actions.size(), 1);
    // The localised name wins over the plain `New`. The other two actions are dropped, one for
    // lacking a name, the other for lacking a command.
    EXPECT_EQ(parsed->actions.first().name, QStringLiteral("新建"));
    EXPECT_EQ(parsed->command(QStringLiteral("/a.desktop"), QStringLiteral("new")),
              (QStringList{sh(), "new", "/a.desktop"}));
    // A dropped action gives no command at all; it does not fall back to the main one.
    EXPECT_EQ(parsed->command(QStringLiteral("/a.desktop"), QStringLiteral("nameless")), std::nullopt);
}

TEST(DesktopEntry, OnlyLaunchableApplicationsParse)
{
    // The first row is the valid baseline. Among the refusals, a program that cannot be found
    // counts as much as a malformed line, whether it is named by Exec or by TryExec.
    const std::pair<QByteArray, bool> rows[] = {
        {"[Desktop Entry]\nType=Application\nName=A\nExec=sh\n", true},
        {"[Desktop Entry]\nType=Link\nName=A\nURL=https://example.org\n", false},
        {"[Desktop Entry]\nName=A\nExec=sh\n", false},
        {"[Desktop Entry]\nType=Application\nName=A\nExec=sh\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nName=A\nExec=sh \"unclosed\n", false},
        {"[Desktop Entry]\nType=Application\nName=A\nExec=/no/such/program\n", false},
        {"[Desktop Entry]\nType=Application\nName=A\nExec=sh\nTryExec=/no/such/program\n", false},
        {"[Other]\nType=Application\nName=A\nExec=sh\n", false},
        {"not a key file", false},
        {QByteArray("[Desktop Entry]\nType=Application\nName=A\nExec=sh\n\0", 44), false},
    };
    for (const auto& [bytes, parses] : rows) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(DesktopEntry::parse(bytes).has_value(), parses);
    }
}

TEST(DesktopEntry, ATerminalEntryRunsInATerminalOrNotAtAll)
{
    const auto parsed = entry("Exec=sh -c top\nTerminal=true\n");
    ASSERT_TRUE(parsed);
    const auto command = parsed->command(QString());
    // Mirrors the expected preference: `x-terminal-emulator` first, then `xterm`. The result
    // depends on the machine, so both outcomes are accepted below, but the entry must parse either
    // way.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator")).isEmpty()
                                 ? QStandardPaths::findExecutable(QStringLiteral("xterm"))
                                 : QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        EXPECT_EQ(command, std::nullopt);
    else
        EXPECT_EQ(command, (QStringList{terminal, "-e", sh(), "-c", "top"}));
}
