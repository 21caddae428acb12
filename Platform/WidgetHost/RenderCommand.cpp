/*
 * Renders one widget for one folder to a PNG file from the command line. parse() turns the
 * arguments into Options, and run() hands them to render() and turns a failure into a message and
 * an exit code. render() sets up the environment and data directory first, then loads the plug-in,
 * picks a folder, waits for a timeline and draws its first entry. The order matters, because the
 * environment variables are process-wide and have to be in place before the plug-in runs.
 */
#include "RenderCommand.h"

#include "Containers.h"
#include "MainThreadRelay.h"
#include "PluginLoader.h"
#include "TimelineScheduler.h"
#include "WidgetAppearance.h"
#include "WidgetDescriptorService.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

namespace RenderCommand {

namespace {

constexpr int timelineTimeoutMs = 30000;
const QString folderParameter = QStringLiteral("folder");

// A message for the user. The steps below return it in an optional, where an empty one means
// success, so a caller can pass a failure straight on.
struct Failure {
    QString message;
};

// Decides in parse() whether the next argument is consumed. A new option with a value has to be
// added both here and in apply().
bool takesValue(const QString& option)
{
    static const QStringList options{QStringLiteral("--folder"),  QStringLiteral("--family"),
                                     QStringLiteral("--version"), QStringLiteral("--storage"),
                                     QStringLiteral("--scale"),   QStringLiteral("--out"),
                                     QStringLiteral("--bundle")};
    return options.contains(option);
}

// Stores one value after checking it. It has no branch for unknown names, since parse() passes
// only options that takesValue() knows.
bool apply(Options& options, const QString& option, const QString& value, QString* error)
{
    if (option == QLatin1String("--folder")) {
        options.folder = value;
    } else if (option == QLatin1String("--family")) {
        const auto family = WidgetKit::familyNamed(value);
        const QList<WidgetKit::WidgetFamily> allowed{WidgetKit::WidgetFamily::systemSmall,
                                                     WidgetKit::WidgetFamily::systemMedium,
                                                     WidgetKit::WidgetFamily::systemLarge};
        // Two separate refusals: a name that is no family at all, and a family that exists but is
        // not among the three offered here.
        if (!family || !allowed.contains(*family)) {
            *error = QStringLiteral("--family 只能是 small、medium 或 large");
            return false;
        }
        options.family = *family;
    } else if (option == QLatin1String("--version")) {
        if (value != QLatin1String("26") && value != QLatin1String("27")) {
            *error = QStringLiteral("--version 只能是 26 或 27");
            return false;
        }
        options.version = value;
    } else if (option == QLatin1String("--scale")) {
        bool ok = false;
        options.scale = value.toDouble(&ok);
        if (!ok || !(options.scale > 0) || options.scale > 16) {
            *error = QStringLiteral("--scale 必须是 0 到 16 之间的数");
            return false;
        }
    } else if (option == QLatin1String("--storage")) {
        options.storage = value;
    } else if (option == QLatin1String("--out")) {
        options.out = value;
    } else if (option == QLatin1String("--bundle")) {
        options.bundle = value;
    }
    return true;
}

// Puts a copy of the folders file where the plug-in reads it, in every app
// group the plug-in is entitled to, under a data home of its own.
std::optional<Failure> prepareDataHome(const QString& foldersFile, const QString& pluginBundle, const QString& dataHome)
{
    // Changes the whole process and is not undone. It has to precede the container lookups below
    // and the loading of the plug-in.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const Bundle bundle(pluginBundle);
    const QStringList groups = bundle.applicationGroups();
    if (groups.isEmpty())
        return Failure{QStringLiteral("小组件插件 %1 没有声明 App 群组").arg(pluginBundle)};
    const QFileInfo source(foldersFile);
    const QString icons = source.absoluteDir().filePath(QStringLiteral("Icons"));
    for (const QString& group : groups) {
        const auto container = Containers::sharedContainer(bundle, group);
        if (!container || !QDir().mkpath(*container))
            return Failure{QStringLiteral("无法为 App 群组 %1 准备存储目录").arg(group)};
        // QFile::copy() does not overwrite, so this relies on the container being fresh, as it is
        // in a new temporary data home.
        if (!QFile::copy(source.absoluteFilePath(), *container + QStringLiteral("/folders.json")))
            return Failure{QStringLiteral("无法复制文件夹文件 %1").arg(foldersFile)};
        // Icons are linked rather than copied. The target is an absolute path, so the link holds
        // from any container directory, and a missing Icons directory beside the folders file is
        // no error.
        if (QFileInfo(icons).isDir() && !QFile::link(icons, *container + QStringLiteral("/Icons")))
            return Failure{QStringLiteral("无法链接图标目录 %1").arg(icons)};
    }
    return std::nullopt;
}

std::optional<WidgetKit::Timeline> requestTimeline(WidgetKit::WidgetExtension& extension, const QString& kind,
                                                   const WidgetKit::Configuration& configuration,
                                                   WidgetKit::WidgetFamily family)
{
    // The provider runs off the main thread as it does in the host, and may
    // complete on any thread.
    QObject receiver;
    QEventLoop loop;
    std::optional<WidgetKit::Timeline> result;
    const auto relay = MainThreadRelay::create(&receiver);
    // The strings, configuration and family are captured by value, but extension, result and loop
    // by reference. The completion does not touch result itself: it posts that work to the relay,
    // together with the quit that ends the wait below.
    QThreadPool::globalInstance()->start([&extension, relay, kind, configuration, family, &result, &loop] {
        extension.timeline(kind, configuration, TimelineScheduler::context(family, false),
                           [relay, &result, &loop](WidgetKit::Timeline timeline) {
                               relay->post([&result, &loop, timeline = std::move(timeline)] {
                                   result = timeline;
                                   loop.quit();
                               });
                           });
    });
    // Ends the wait with result still empty, which the caller reports as a timeout. With loop as
    // its context, the timer is dropped if the answer comes first and loop is destroyed.
    QTimer::singleShot(timelineTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Closed before returning, because posted work refers to result and loop, which end with this
    // function.
    relay->close();
    return result;
}

// The file the plug-in is given: the one named, else the given storage's;
// empty when a folder id is looked up where the plug-in reads.
QString foldersFileToCopy(const Options& options, bool fromFile)
{
    // A named file wins over --storage. An empty return tells render() to leave the data home as
    // it is.
    if (fromFile)
        return options.folder;
    if (options.storage.isEmpty())
        return {};
    return QDir(options.storage).filePath(QStringLiteral("folders.json"));
}

// The first folder of a given file, else the folder with the given id.
std::optional<Failure> chooseFolder(WidgetKit::WidgetExtension& extension, const QString& kind, const Options& options,
                                    bool fromFile, WidgetKit::Configuration& configuration)
{
    // A file gives no id to look for, so the plug-in's suggestions stand in for its folders. They
    // come from the copy made by prepareDataHome(), which therefore has to run first.
    const QList<WidgetKit::EntityValue> folders = fromFile
                                                      ? extension.suggestedEntities(kind, folderParameter)
                                                      : extension.entities(kind, folderParameter, {options.folder});
    // The same emptiness has two meanings: a file without folders, or an id the plug-in does not
    // know.
    if (folders.isEmpty())
        return Failure{fromFile ? QStringLiteral("文件夹文件 %1 中没有文件夹").arg(options.folder)
                                : QStringLiteral("找不到文件夹 %1").arg(options.folder)};
    configuration.insert(folderParameter, folders.first());
    return std::nullopt;
}

// Runs the steps in order and returns the first failure. Option and file problems are found before
// the plug-in is loaded.
std::optional<Failure> render(const Options& options)
{
    // "26" becomes "26.0". Without --version, a value already in the environment stays in force.
    if (!options.version.isEmpty())
        qputenv("QUILLO_SYSTEM_VERSION", QFile::encodeName(options.version + QStringLiteral(".0")));
    const QString appBundle = options.bundle.isEmpty() ? Bundle::main().path() : options.bundle;
    const QString pluginBundle = PluginLoader::pluginBundlePath(appBundle);
    // The value of --folder is a path if a file of that name exists, otherwise a folder id. A
    // relative name is looked up in the current directory.
    const bool fromFile = QFileInfo(options.folder).isFile();
    const QString foldersFile = foldersFileToCopy(options, fromFile);
    // Can only fail for the storage's folders.json, as a named file has just been found to exist.
    if (!foldersFile.isEmpty() && !QFileInfo(foldersFile).isFile())
        return Failure{QStringLiteral("找不到文件夹文件 %1").arg(foldersFile)};
    // Deleted with its contents when render() returns, so it must stay in this scope for as long
    // as the plug-in reads from it. It is declared before the loaded plug-in and so outlives that
    // object.
    QTemporaryDir dataHome;
    if (!foldersFile.isEmpty()) {
        if (!dataHome.isValid())
            return Failure{QStringLiteral("无法创建临时目录")};
        if (auto failure = prepareDataHome(foldersFile, pluginBundle, dataHome.path()))
            return failure;
    }
    WidgetDescriptorService::registerClasses();
    const PluginLoader::Result loaded = PluginLoader::load(PluginLoader::pluginLibraryPath(pluginBundle), pluginBundle);
    if (!loaded.extension)
        return Failure{loaded.error};
    WidgetKit::WidgetExtension& extension = *loaded.extension;
    const QList<WidgetKit::WidgetDescription> widgets = extension.widgets();
    if (widgets.isEmpty())
        return Failure{QStringLiteral("小组件插件没有声明小组件")};
    // Only the first declared widget is rendered; the command has no option to choose another.
    const WidgetKit::WidgetDescription& widget = widgets.first();
    if (!widget.supportedFamilies.contains(options.family))
        return Failure{
            QStringLiteral("小组件 %1 不支持 %2 尺寸").arg(widget.kind, WidgetKit::familyName(options.family))};
    WidgetKit::Configuration configuration;
    if (auto failure = chooseFolder(extension, widget.kind, options, fromFile, configuration))
        return failure;
    const auto timeline = requestTimeline(extension, widget.kind, configuration, options.family);
    if (!timeline)
        return Failure{QStringLiteral("小组件没有及时给出时间线")};
    // Different from the timeout above: here the provider did answer, but with nothing to draw.
    // The check also guards the first() call below.
    if (timeline->entries.isEmpty())
        return Failure{QStringLiteral("时间线没有条目")};
    // The background as the desktop draws it: none for a transparent widget.
    const bool background =
        options.background && !WidgetDescriptorService::transparentKinds(extension).contains(widget.kind);
    const QImage image =
        WidgetAppearance::render(timeline->entries.first().content, options.family, options.scale,
                                 options.dark ? Content::ColorScheme::dark : Content::ColorScheme::light, background);
    // The format is fixed, so the output is PNG whatever suffix the file name has.
    if (!image.save(options.out, "PNG"))
        return Failure{QStringLiteral("无法写入 %1").arg(options.out)};
    return std::nullopt;
}

} // namespace

// Goes through the arguments once and stops at the first error. When an option is repeated, the
// last value wins.
std::optional<Options> parse(const QStringList& arguments, QString* error)
{
    Options options;
    QSet<QString> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString option = arguments[i];
        QString value;
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        // Splits at the first "=", so "--out=a=b.png" gives the value "a=b.png". An argument
        // without the leading dashes stays whole and is refused as unknown.
        if (option.startsWith(QLatin1String("--")) && equals > 0) {
            value = option.mid(equals + 1);
            option.truncate(equals);
        } else if (takesValue(option)) {
            if (i + 1 == arguments.size()) {
                *error = QStringLiteral("%1 缺少值").arg(option);
                return std::nullopt;
            }
            // Moves i past the value, so it is not read as an option itself, even if it starts
            // with "--".
            value = arguments[++i];
        }
        given.insert(option);
        if (option == QLatin1String("--dark")) {
            options.dark = true;
        } else if (option == QLatin1String("--background")) {
            options.background = true;
        } else if (!takesValue(option)) {
            *error = QStringLiteral("未知的参数 %1").arg(arguments[i]);
            return std::nullopt;
        } else if (!apply(options, option, value, error)) {
            return std::nullopt;
        }
    }
    // Checked after the loop, since options may come in any order. The rest keep the defaults of
    // Options.
    for (const char* required : {"--folder", "--family", "--out"}) {
        if (!given.contains(QLatin1String(required))) {
            *error = QStringLiteral("缺少 %1").arg(QLatin1String(required));
            return std::nullopt;
        }
    }
    return options;
}

// The exit code is 0 once the image is written and 1 on any failure; the message goes to stderr,
// leaving stdout unused.
int run(const Options& options)
{
    if (const auto failure = render(options)) {
        std::fputs(qPrintable(failure->message + QLatin1Char('\n')), stderr);
        return 1;
    }
    return 0;
}

} // namespace RenderCommand
