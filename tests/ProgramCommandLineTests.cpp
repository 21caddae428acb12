/*
 * Starts the built programs with one command line each and checks exit code and printed text. Each
 * row of the table at the end is a Typed, which gtest hands to the single test body as its own
 * test. The body runs the program in an environment without display or session bus, waits for it
 * to end and then compares both output streams with the row.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

// The command lines of the three programs, as a person types them.

namespace {

// The arguments go to the program as they stand, without a shell, so an option and its value are
// two entries: {"--add", "huge"}.
struct Typed {
    const char* name;
    const char* program;
    QStringList arguments;
    int exitCode;
    // What the standard output, or else the standard error, contains.
    QStringList output;
    // Each text has to occur somewhere in the stream, in no particular order. An empty list checks
    // nothing; it does not demand that the stream is empty.
    QStringList errors;
};

class ProgramCommandLine : public ::testing::TestWithParam<Typed> {};

} // namespace

TEST_P(ProgramCommandLine, AnswersHelpVersionAndBadArgumentsAlike)
{
    const Typed& typed = GetParam();
    QProcess program;
    // "offscreen" lets Qt start without a display, and the bus address keeps the program away from
    // the session bus of whoever runs the tests.
    QProcessEnvironment environment = programEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    program.setProcessEnvironment(environment);
    // The programs are looked for beside the test binary, so the build has to put them in the same
    // directory.
    program.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(typed.program),
                  typed.arguments);
    // This is false both when the program never started and when it is still running after 30
    // seconds, as a mistyped option that is ignored would leave a program with a window.
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    const QString errors = QString::fromUtf8(program.readAllStandardError());

    EXPECT_EQ(program.exitCode(), typed.exitCode) << errors.toStdString();
    for (const QString& text : typed.output)
        EXPECT_TRUE(output.contains(text)) << text.toStdString() << " not in:\n" << output.toStdString();
    for (const QString& text : typed.errors)
        EXPECT_TRUE(errors.contains(text)) << text.toStdString() << " not in:\n" << errors.toStdString();
}

// Help and version end with 0 and a mistyped command line with 2; `render` without its options
// ends with 1. The line break in "quillo 1.0\n" belongs to the check: "quillo 1.0.1" would not
// match. Row names become test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCommandLine,
    ::testing::Values(
        Typed{"appHelp", "quillo", {"--help"}, 0, {"用法：quillo [选项] [链接…]", "--background", "--version"}, {}},
        Typed{"appVersion", "quillo", {"--version"}, 0, {"quillo 1.0\n"}, {}},
        Typed{"appUnknownOption", "quillo", {"--backgroud"}, 2, {}, {"未知的选项 --backgroud", "quillo --help"}},
        Typed{"toolHelp", "quillo-tool", {"-h"}, 0, {"[--storage DIR] COMMAND", "import-icon PICTURE"}, {}},
        Typed{"toolVersion", "quillo-tool", {"-v"}, 0, {"quillo-tool 1.0\n"}, {}},
        Typed{"toolStorageWithoutDirectory", "quillo-tool", {"--storage"}, 2, {}, {"--storage 需要一个值"}},
        Typed{"toolUnknownCommand", "quillo-tool", {"chek"}, 2, {}, {"unknown command chek"}},
        Typed{"toolNoCommand", "quillo-tool", {}, 2, {}, {"用法：quillo-tool"}},
        Typed{"hostHelp",
              "quillo-widget-host",
              {"--help"},
              0,
              {"用法：quillo-widget-host", "--add small|medium|large", "--bundle 目录", "render"},
              {}},
        Typed{"hostVersion", "quillo-widget-host", {"--version"}, 0, {"quillo-widget-host 1.0\n"}, {}},
        Typed{"hostUnknownOption", "quillo-widget-host", {"--ad", "small"}, 2, {}, {"未知的选项 --ad"}},
        Typed{"hostUnknownSize", "quillo-widget-host", {"--add", "huge"}, 2, {}, {"未知的小组件尺寸 huge"}},
        Typed{"hostStrayArgument", "quillo-widget-host", {"small"}, 2, {}, {"未知的参数 small"}},
        Typed{"hostRenderWithoutArguments", "quillo-widget-host", {"render"}, 1, {}, {"--family"}}),
    [](const auto& row) { return std::string(row.param.name); });
