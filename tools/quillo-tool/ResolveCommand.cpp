/*
 * Both commands here turn a folders file, a folder ID and a slot index into what a tap on that
 * slot would do; one prints the outcome, the other carries it out. They share destination(), which
 * parses the arguments, gives a SharedStore a directory to read and asks SlotLauncher for the
 * answer. That answer has two layers: an exit code when the arguments or the file were unusable,
 * else a Destination holding either an error or an action. The callers own the temporary
 * directory, so a private copy lasts until the command returns.
 */
#include "ToolCommands.h"

#include "SharedStore.h"
#include "SlotLauncher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <optional>
#include <variant>

namespace {

constexpr const char* resolveUsage =
    "usage: quillo-tool resolve FILE FOLDER-ID SLOT-INDEX [--size small|medium|large] [--version 26|27]";
constexpr const char* openUsage =
    "usage: quillo-tool open FILE FOLDER-ID SLOT-INDEX [--size small|medium|large] [--version 26|27]";

struct Request {
    QString file;
    QString folderID;
    qint64 slotIndex = 0;
    std::optional<QString> size;
    std::optional<QString> version;
};

// The three positional arguments and the two options, in any order; a
// negative index ("-1") counts as positional.
std::optional<Request> parse(const QStringList& arguments)
{
    Request request;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--size") || argument == QLatin1String("--version")) {
            // Stepping `i` here keeps the value out of the positionals. An option at the very end
            // has no value and fails the parse; a repeated one overwrites the earlier value.
            if (++i >= arguments.size())
                return std::nullopt;
            (argument == QLatin1String("--size") ? request.size : request.version) = arguments.at(i);
        } else {
            // An unknown option lands here too: "FILE ID 0 --foo" makes four positionals and fails
            // the count below.
            positional.append(argument);
        }
    }
    if (positional.size() != 3)
        return std::nullopt;
    bool isNumber = false;
    request.slotIndex = positional.at(2).toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    // Only the version is checked here; the size goes on to SlotLauncher::destination() as typed.
    if (request.version && *request.version != QLatin1String("26") && *request.version != QLatin1String("27"))
        return std::nullopt;
    request.file = positional.at(0);
    request.folderID = positional.at(1);
    return request;
}

QString describe(const SlotLaunchAction& action)
{
    if (action.kind == SlotLaunchAction::openApplication)
        return QStringLiteral("openApplication ") + action.bundleIdentifier;
    return QStringLiteral("openURL ") + action.url;
}

// The slot's destination as a tap finds it, or the exit code after saying
// why there is none to look for.
// `--version` names the system it resolves on, else `system`.
std::variant<int, SlotLauncher::Destination> destination(const QStringList& arguments, const char* usage,
                                                         QTemporaryDir& copy, SystemVersion system)
{
    const auto request = parse(arguments);
    if (!request) {
        QTextStream(stderr) << usage << '\n';
        return 2;
    }
    const QFileInfo file(request->file);
    if (!file.isFile() || !file.isReadable()) {
        QTextStream(stderr) << request->file << ": cannot be read\n";
        return 1;
    }
    if (request->version)
        system = SystemVersion::parse(*request->version, system);

    // The store reads "folders.json" of its directory: the file's own
    // directory when it has that name, else a private copy.
    QString directory = file.absolutePath();
    if (file.fileName() != QLatin1String(SharedStore::foldersFileName)) {
        const QString target = copy.filePath(QLatin1String(SharedStore::foldersFileName));
        // filePath() is empty when the directory could not be made, so validity is tested before
        // the copy is tried.
        if (!copy.isValid() || !QFile::copy(file.absoluteFilePath(), target)) {
            QTextStream(stderr) << request->file << ": cannot be copied to a temporary directory\n";
            return 1;
        }
        directory = copy.path();
    }
    SharedStore store(directory);
    return SlotLauncher::destination(store, request->folderID, request->slotIndex, request->size, system);
}

int failure(SlotOpenError error)
{
    QTextStream(stderr) << description(error) << '\n';
    return 1;
}

} // namespace

int ToolCommands::resolve(const QStringList& arguments, SystemVersion system)
{
    QTemporaryDir copy;
    const auto found = destination(arguments, resolveUsage, copy, system);
    // An int means destination() has already printed its message, so only the code is passed on.
    if (const int* code = std::get_if<int>(&found))
        return *code;
    const auto& slot = std::get<SlotLauncher::Destination>(found);
    if (const auto* error = std::get_if<SlotOpenError>(&slot))
        return failure(*error);
    QTextStream(stdout) << describe(std::get<SlotLaunchAction>(slot)) << '\n';
    return 0;
}

int ToolCommands::open(const QStringList& arguments, SlotLauncher& launcher)
{
    QTemporaryDir copy;
    const auto found = destination(arguments, openUsage, copy, launcher.system());
    if (const int* code = std::get_if<int>(&found))
        return *code;
    const auto& slot = std::get<SlotLauncher::Destination>(found);
    if (const auto* error = std::get_if<SlotOpenError>(&slot))
        return failure(*error);
    // The opener answers on the event loop.
    bool opened = false;
    // The answer must arrive while exec() runs: exit() does nothing before the loop has started,
    // and the wait would not end. `opened` can be captured by reference because this frame stays
    // alive during the loop.
    launcher.open(std::get<SlotLaunchAction>(slot), [&opened](bool launched) {
        opened = launched;
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    // The loop ends with 0 either way; `opened` alone tells success from failure.
    return opened ? 0 : failure(SlotOpenError::cannotOpen);
}
