/*
 * Parses the tool's own options, builds the services the subcommands need and runs the one named
 * by the first positional argument. The subcommands sit in a map from name to function, each
 * taking the remaining arguments and returning the process's exit code. Lambdas adapt those that
 * also need the storage directory, the launcher, the shortcuts or the installed applications. A
 * missing or unknown command ends with code 2.
 */
#include "AppGroup.h"
#include "CommandLine.h"
#include "DesktopApplicationWorkspace.h"
#include "DesktopShortcuts.h"
#include "DesktopURLOpener.h"
#include "InstalledApplications.h"
#include "SlotLauncher.h"
#include "ToolCommands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

// This text is kept by hand beside the map in main(): a command added, renamed or given other
// options there needs its line changed here as well.
constexpr const char* commandList = R"(commands:
  check FILE                    check a folders file and summarise it
  normalize FILE                print FILE as the app would write it
  parse-link URL                print the folder and slot of a configure link
  import-icon PICTURE --folder ID --slot ID
                                store PICTURE as an icon file, print its name
  backups                       list the kept versions of the folders: id, time, folders (slots)
  restore ID                    make a kept version the folders again (the current one is kept)
  export [--folder ID] OUT      write all folders, or one, with their icons to OUT (.quillo)
  import FILE                   add the folders of a .quillo file, with new ids where taken
  catalog [QUERY]               list the shipped applications matching QUERY, by category
  search NAME [--country cn|us] search the App Store (cn by default): identifier, name, category
  render --folder FILE-OR-ID --family small|medium|large [--version 26|27] [--scale N] --out PNG
                                draw a folder widget as the desktop shows it (by the widget host),
                                as the system version draws it unless --version says otherwise
  resolve FILE FOLDER-ID SLOT-INDEX [--size small|medium|large] [--version 26|27]
                                print what a tap on the slot opens, or the message the person reads
  open FILE FOLDER-ID SLOT-INDEX [--size small|medium|large] [--version 26|27]
                                open what a tap on the slot opens; else print the person's message
  apps [QUERY]                  list the installed applications the picker offers: identifier, name
  shortcuts                     list the shortcuts of $XDG_DATA_HOME/quillo/shortcuts/)";

// Adds no newline, so a message has to bring its own, as the one for an unknown command does.
int fail(const QString& message)
{
    QTextStream(stderr) << message;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // A command's own options are its arguments.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption storageDirectory(QStringLiteral("storage"),
                                              QStringLiteral("use DIR instead of the app's storage directory"),
                                              QStringLiteral("DIR"));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("one of the commands below"),
                                 QStringLiteral("COMMAND [ARGUMENT…]"));
    const CommandLine::Usage usage{QStringLiteral("[--storage DIR] COMMAND [ARGUMENT…]"),
                                   QStringLiteral("Quillo's folders, icons and widgets from the command line.\n\n") +
                                       QLatin1String(commandList)};
    // A value here means the run ends during parsing, and it is the exit code; otherwise the
    // parser is ready to be queried.
    if (const auto ended = CommandLine::parse(parser, app.arguments(), {storageDirectory}, usage))
        return *ended;
    // For "--storage D resolve F ID 0 --size small" this holds everything from "resolve" on. A
    // --storage written after the command stays in this list too, as an argument of that command,
    // and does not change the directory.
    const QStringList arguments = parser.positionalArguments();
    // Stays empty unless --storage was given, so `render` passes the option on to the widget host
    // only when the person chose a directory.
    QStringList storageOption;
    // May hold nothing, which the commands taking it must handle; --storage replaces it in either
    // case.
    std::optional<QString> storage = AppGroup::storageDirectoryURL();
    if (parser.isSet(storageDirectory)) {
        storage = parser.value(storageDirectory);
        storageOption = {QStringLiteral("--storage"), *storage};
    }

    // The launcher is built from these three, so they are declared before it and destroyed after
    // it.
    DesktopURLOpener urls;
    DesktopApplicationWorkspace workspace;
    DesktopShortcuts shortcuts;
    // Launches from the tool are no widget's: nothing to record.
    SlotLauncher launcher(urls, workspace, shortcuts, SystemVersion::current(), {});
    // The lambdas capture by reference, so the storage, the launcher and the shortcuts must
    // outlive the map. Filling the map runs no command: the installed applications, for one, are
    // listed only when `apps` is called.
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("check"), ToolCommands::check},
        {QStringLiteral("normalize"), ToolCommands::normalize},
        {QStringLiteral("parse-link"), ToolCommands::parseLink},
        {QStringLiteral("import-icon"),
         [&](const QStringList& rest) { return ToolCommands::importIcon(rest, storage); }},
        {QStringLiteral("backups"), [&](const QStringList& rest) { return ToolCommands::backups(rest, storage); }},
        {QStringLiteral("restore"), [&](const QStringList& rest) { return ToolCommands::restore(rest, storage); }},
        {QStringLiteral("export"), [&](const QStringList& rest) { return ToolCommands::exportFolders(rest, storage); }},
        {QStringLiteral("import"), [&](const QStringList& rest) { return ToolCommands::importFolders(rest, storage); }},
        {QStringLiteral("catalog"), ToolCommands::catalog},
        {QStringLiteral("search"), ToolCommands::search},
        // The widget host draws, and reads the storage itself.
        {QStringLiteral("render"), [&](const QStringList& rest) { return ToolCommands::render(rest + storageOption); }},
        {QStringLiteral("resolve"),
         [&](const QStringList& rest) { return ToolCommands::resolve(rest, launcher.system()); }},
        {QStringLiteral("open"), [&](const QStringList& rest) { return ToolCommands::open(rest, launcher); }},
        {QStringLiteral("apps"),
         [](const QStringList& rest) { return ToolCommands::apps(rest, InstalledApplications::all()); }},
        {QStringLiteral("shortcuts"),
         [&](const QStringList& rest) { return ToolCommands::shortcuts(rest, shortcuts); }},
    };
    // An empty list has no first(), so it is mapped straight to end() and shares the failure
    // branch with an unknown name.
    const auto command = arguments.isEmpty() ? commands.end() : commands.find(arguments.first());
    // Without a command the whole help text goes to stderr; with an unknown one, just a line
    // naming it.
    if (command == commands.end())
        return fail(arguments.isEmpty()
                        ? CommandLine::helpText(QStringLiteral("quillo-tool"), {storageDirectory}, usage)
                        : QStringLiteral("quillo-tool: unknown command %1\n").arg(arguments.first()));
    // Drops the command's name: "resolve F ID 0" hands over F, ID and 0, and "shortcuts" alone
    // hands over an empty list.
    return command->second(arguments.mid(1));
}
