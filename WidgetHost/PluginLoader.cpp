#include "PluginLoader.h"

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
    WidgetKit::WidgetExtension* extension = entry(QFile::encodeName(bundlePath).constData());
    if (!extension)
        return refused(QStringLiteral("小组件插件 %1 无法启动：入口 %2 没有返回扩展")
                           .arg(pluginPath, QLatin1String(widgetExtensionEntryName)));
    return {extension, {}};
}

QString pluginBundlePath(const QString& appBundlePath)
{
    return appBundlePath + QStringLiteral("/PlugIns/QuilloWidget.appex");
}

QString pluginLibraryPath(const QString& pluginBundle)
{
    return pluginBundle + QStringLiteral("/QuilloWidget.so");
}

} // namespace PluginLoader
