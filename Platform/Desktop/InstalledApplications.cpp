#include "InstalledApplications.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

namespace InstalledApplications {

namespace {

constexpr const char* desktopSuffix = ".desktop";
const QString desktopPrefix = QStringLiteral("desktop.");

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GDesktopAppInfo, ObjectUnref>;

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

QString taken(gchar* text)
{
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// Names are Chinese whatever the process's locale is, as the menus of a
// Chinese desktop are: the zh_CN, then the zh translation, then the default.
QString chinese(GKeyFile* file, const char* group, const char* key)
{
    return taken(g_key_file_get_locale_string(file, group, key, "zh_CN", nullptr));
}

QList<InstalledApplicationAction> actions(GDesktopAppInfo* info, GKeyFile* file)
{
    QList<InstalledApplicationAction> result;
    for (const gchar* const* ids = g_desktop_app_info_list_actions(info); ids && *ids; ++ids) {
        const QByteArray group = QByteArray("Desktop Action ") + *ids;
        QString name = chinese(file, group.constData(), "Name");
        if (!name.isEmpty())
            result.append({QString::fromUtf8(*ids), std::move(name)});
    }
    return result;
}

QString iconName(GAppInfo* info)
{
    GIcon* icon = g_app_info_get_icon(info);
    return icon ? taken(g_icon_to_string(icon)) : QString();
}

// The application of one file, read once with every translation kept (GIO
// keeps only the process locale's), then judged by GIO: Type, Hidden,
// TryExec, the program, NoDisplay and OnlyShowIn/NotShowIn.
std::optional<InstalledApplication> application(const QString& path, const QString& desktopID)
{
    const KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), QFile::encodeName(path).constData(), G_KEY_FILE_KEEP_TRANSLATIONS,
                                   nullptr))
        return std::nullopt;
    const AppInfo info(g_desktop_app_info_new_from_keyfile(file.get()));
    if (!info || g_desktop_app_info_get_is_hidden(info.get()) || !g_app_info_should_show(G_APP_INFO(info.get())))
        return std::nullopt;
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    return InstalledApplication{desktopID, chinese(file.get(), group, G_KEY_FILE_DESKTOP_KEY_NAME),
                                chinese(file.get(), group, G_KEY_FILE_DESKTOP_KEY_GENERIC_NAME),
                                iconName(G_APP_INFO(info.get())), actions(info.get(), file.get())};
}

// The applications directories in precedence order, as GLib reads them.
QStringList directories()
{
    QStringList result{QFile::decodeName(g_get_user_data_dir()) + QStringLiteral("/applications")};
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        result.append(QFile::decodeName(*dir) + QStringLiteral("/applications"));
    return result;
}

// The desktop files below one directory by desktop-file ID: the relative
// path with "/" as "-", without ".desktop".
QList<std::pair<QString, QString>> entryFiles(const QString& directory)
{
    QList<std::pair<QString, QString>> result;
    const QDir root(directory);
    QDirIterator it(directory, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString id = root.relativeFilePath(path);
        id.chop(int(qstrlen(desktopSuffix)));
        result.append({id.replace(QLatin1Char('/'), QLatin1Char('-')), path});
    }
    std::sort(result.begin(), result.end());
    return result;
}

void sortByName(QList<InstalledApplication>& applications)
{
    QCollator collator;
    std::stable_sort(applications.begin(), applications.end(),
                     [&](const InstalledApplication& a, const InstalledApplication& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
}

bool hasAction(GDesktopAppInfo* info, const QByteArray& action)
{
    for (const gchar* const* ids = g_desktop_app_info_list_actions(info); ids && *ids; ++ids)
        if (action == *ids)
            return true;
    return false;
}

bool launchInfo(GDesktopAppInfo* info, const QString& actionID)
{
    if (!actionID.isEmpty()) {
        const QByteArray action = actionID.toUtf8();
        if (!hasAction(info, action))
            return false;
        // GIO's action launch says nothing of failure; a spawn that fails is
        // only logged by GIO.
        g_desktop_app_info_launch_action(info, action.constData(), nullptr);
        return true;
    }
    GError* error = nullptr;
    const bool launched = g_desktop_app_info_launch_uris_as_manager(info, nullptr, nullptr, G_SPAWN_DEFAULT, nullptr,
                                                                    nullptr, nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    return launched;
}

// A desktop-file ID, never a path: GIO would take a "/" as one.
bool isEntryName(const QString& desktopID)
{
    return !desktopID.isEmpty() && !desktopID.contains(QLatin1Char('/')) && !desktopID.contains(QChar::Null);
}

} // namespace

QList<InstalledApplication> all()
{
    QList<InstalledApplication> result;
    QSet<QString> seen;
    for (const QString& directory : directories()) {
        for (const auto& [id, path] : entryFiles(directory)) {
            // The first file of an ID decides, even when it hides the entry.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (auto found = application(path, id))
                result.append(std::move(*found));
        }
    }
    sortByName(result);
    return result;
}

QStringList desktopIDs(const QString& identifier)
{
    QStringList result{identifier};
    if (identifier.startsWith(desktopPrefix) && identifier.size() > desktopPrefix.size())
        result.append(identifier.mid(desktopPrefix.size()));
    return result;
}

AppInfo entry(const QString& desktopID)
{
    if (!isEntryName(desktopID))
        return nullptr;
    const QByteArray name = (desktopID + QLatin1String(desktopSuffix)).toUtf8();
    return AppInfo(g_desktop_app_info_new(name.constData()));
}

bool isInstalled(const QString& desktopID)
{
    return entry(desktopID) != nullptr;
}

bool launch(const QString& desktopID, const QString& actionID)
{
    const AppInfo info = entry(desktopID);
    return info && launchInfo(info.get(), actionID);
}

bool launchFile(const QString& path)
{
    const AppInfo info(g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData()));
    if (!info)
        return false;
    const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullDevice < 0)
        return false;
    GError* error = nullptr;
    const bool launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
        info.get(), nullptr, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr, nullDevice, nullDevice,
        nullDevice, &error);
    ::close(nullDevice);
    if (error)
        g_error_free(error);
    return launched;
}

} // namespace InstalledApplications
