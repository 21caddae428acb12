/*
 * Finds the directory of the bundle the running code belongs to, and reads its property lists and
 * locates its resources. Bundle::main() probes a fixed order of places, and the object it returns
 * holds only the chosen path. Queries go back to the disk on every call, so a missing file shows
 * as an empty answer from the query, not as a failure to construct.
 */
#include "Bundle.h"

#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace {

QString executableDirectory()
{
    // This entry links to the running binary; resolving it gives the real directory even when the
    // program was started through a symlink.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString installedBundlePath()
{
    return QDir::cleanPath(executableDirectory() + QStringLiteral("/" QUILLO_INSTALLED_BUNDLE_FROM_PROGRAMS));
}

bool holdsInfoDictionary(const QString& directory)
{
    return QFileInfo::exists(directory + QStringLiteral("/Info.plist"));
}

// The directory of the shared library that holds this code, or empty when
// the program itself holds it (the loader lists the program without a name).
QString libraryDirectory()
{
    // Only the address of this variable matters: it lies in whichever image holds this code, so
    // the loader's lookup returns that image.
    static const char anchor = 0;
    Dl_info info{};
    link_map* image = nullptr;
    if (::dladdr1(&anchor, &info, reinterpret_cast<void**>(&image), RTLD_DL_LINKMAP) == 0 || !image || !image->l_name ||
        !*image->l_name)
        return {};
    return QFileInfo(QFile::decodeName(image->l_name)).absolutePath();
}

} // namespace

Bundle::Bundle(QString path) : m_path(std::move(path)) {}

Bundle Bundle::main()
{
    // The library this code was loaded from stays where it is while it runs.
    static const QString ofPlugin = [] {
        // Without the Info.plist check, any shared library holding this code would pass for a
        // bundle; an empty result lets the search go on.
        const QString dir = libraryDirectory();
        return !dir.isEmpty() && holdsInfoDictionary(dir) ? dir : QString();
    }();
    if (!ofPlugin.isEmpty())
        return Bundle(ofPlugin);
    // Read on every call, unlike the cached results around it, and used as given, without looking
    // for an Info.plist.
    const QString fromEnvironment = qEnvironmentVariable("QUILLO_BUNDLE_DIR");
    if (!fromEnvironment.isEmpty())
        return Bundle(fromEnvironment);
    // The executable does not move while it runs; resolve its bundle once.
    static const QString besideExecutable = [] {
        const QString dir = executableDirectory();
        if (holdsInfoDictionary(dir))
            return dir;
        if (const QString installed = installedBundlePath(); holdsInfoDictionary(installed))
            return installed;
        return QDir::cleanPath(dir + QStringLiteral("/" QUILLO_BUNDLE_FROM_PROGRAMS));
    }();
    return Bundle(besideExecutable);
}

bool Bundle::programsAreInstalled()
{
    static const bool installed = holdsInfoDictionary(installedBundlePath());
    return installed;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const
{
    return PropertyList::readFile(m_path + QStringLiteral("/Info.plist")).toMap().value(key);
}

QString Bundle::identifier() const
{
    const QVariant value = objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QStringList Bundle::applicationGroups() const
{
    const QVariant groups = PropertyList::readFile(m_path + QStringLiteral("/Entitlements.plist"))
                                .toMap()
                                .value(QStringLiteral("com.apple.security.application-groups"));
    QStringList result;
    for (const QVariant& group : groups.toList())
        if (group.typeId() == QMetaType::QString)
            result.append(group.toString());
    return result;
}

QString Bundle::pathForResource(const QString& name, const QString& extension, const QString& subdirectory) const
{
    // Name "icon" with extension "png" in subdirectory "Images" becomes Images/icon.png under the
    // bundle's path.
    const QString file = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    const QString path = m_path + QLatin1Char('/') + subdirectory + QLatin1Char('/') + file;
    return QFileInfo(path).isFile() ? path : QString();
}
