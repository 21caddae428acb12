/*
 * Finds the widget plug-in inside an app bundle and loads it into the process. A caller goes from
 * the app bundle to the plug-in bundle, from there to its library, and passes library and bundle
 * to load. The two lookups report no errors; they fall back to a directory path, and load turns
 * that into a message.
 */
#include "PluginLoader.h"

#include "Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace PluginLoader {

namespace {

Result refused(QString error)
{
    return {nullptr, std::move(error)};
}

} // namespace

Result load(const QString& pluginPath, const QString& bundlePath)
{
    if (!QFileInfo(pluginPath).isFile())
        return refused(QStringLiteral("找不到小组件插件：%1").arg(pluginPath));
    // RTLD_LOCAL: the plug-in brings its own copies of the shared layers and
    // must not resolve the host's symbols or lend it its own.
    void* handle = ::dlopen(QFile::encodeName(pluginPath).constData(), RTLD_NOW | RTLD_LOCAL);
    // dlerror describes the latest failure only, so it is read before any other dl call.
    if (!handle)
        return refused(
            QStringLiteral("无法加载小组件插件 %1：%2").arg(pluginPath, QString::fromLocal8Bit(::dlerror())));
    void* symbol = ::dlsym(handle, widgetExtensionEntryName);
    if (!symbol) {
        ::dlclose(handle);
        return refused(
            QStringLiteral("小组件插件 %1 缺少入口 %2").arg(pluginPath, QLatin1String(widgetExtensionEntryName)));
    }
    const auto entry = reinterpret_cast<QuilloWidgetExtensionEntry>(symbol);
    // The path's bytes live only until this call returns, so an entry that needs them later must
    // copy them. From here on the handle is not closed, even when no extension comes back: the
    // extension's code lies in the library and would be unmapped with it.
    WidgetKit::WidgetExtension* extension = entry(QFile::encodeName(bundlePath).constData());
    if (!extension)
        return refused(QStringLiteral("小组件插件 %1 无法启动：入口 %2 没有返回扩展")
                           .arg(pluginPath, QLatin1String(widgetExtensionEntryName)));
    return {extension, {}};
}

QString pluginBundlePath(const QString& appBundlePath)
{
    const QString plugIns = appBundlePath + QStringLiteral("/PlugIns");
    // Sorted by name so that the choice among several widget plug-ins does not depend on the order
    // of the file system.
    const QStringList bundles = QDir(plugIns).entryList({QStringLiteral("*.appex")}, QDir::Dirs, QDir::Name);
    for (const QString& name : bundles) {
        const QString path = plugIns + QLatin1Char('/') + name;
        const QVariantMap extension = Bundle(path).objectForInfoDictionaryKey(QStringLiteral("NSExtension")).toMap();
        if (extension.value(QStringLiteral("NSExtensionPointIdentifier")).toString() ==
            QLatin1String(widgetExtensionPoint))
            return path;
    }
    return plugIns;
}

QString pluginLibraryPath(const QString& pluginBundle)
{
    const QString executable =
        Bundle(pluginBundle).objectForInfoDictionaryKey(QStringLiteral("CFBundleExecutable")).toString();
    // Without a named executable this returns the directory, which fails the isFile check in load,
    // so the person sees the "not found" message with that path.
    return executable.isEmpty() ? pluginBundle : pluginBundle + QLatin1Char('/') + executable;
}

} // namespace PluginLoader
