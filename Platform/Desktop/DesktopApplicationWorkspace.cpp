/*
 * Launches a desktop entry through GIO, which is loaded by name at run time. The first call of
 * gio() opens the library and looks up the four functions needed, and the table is then kept for
 * the life of the process. openApplication() checks the identifier first and calls through the
 * table only when it is complete.
 */
#include "DesktopApplicationWorkspace.h"

#include <dlfcn.h>

namespace {

// GIO's C types, handled only through pointers.
struct GioAppInfo;
struct GioError;
using GioBoolean = int;

using NewDesktopAppInfo = GioAppInfo* (*)(const char* desktopId);
using LaunchAppInfo = GioBoolean (*)(GioAppInfo* info, void* files, void* launchContext, GioError** error);
using FreeError = void (*)(GioError* error);
using UnrefObject = void (*)(void* object);

struct Gio {
    NewDesktopAppInfo newDesktopAppInfo = nullptr;
    LaunchAppInfo launch = nullptr;
    FreeError freeError = nullptr;
    UnrefObject unref = nullptr;

    [[nodiscard]] bool isComplete() const { return newDesktopAppInfo && launch && freeError && unref; }
};

template <typename Function> Function symbol(void* library, const char* name)
{
    // The caller's Function type must match the symbol's C signature, since nothing checks the
    // cast; a symbol that is not found gives null.
    return reinterpret_cast<Function>(::dlsym(library, name));
}

Gio loadGio()
{
    void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {};
    const Gio gio{symbol<NewDesktopAppInfo>(library, "g_desktop_app_info_new"),
                  symbol<LaunchAppInfo>(library, "g_app_info_launch"), symbol<FreeError>(library, "g_error_free"),
                  symbol<UnrefObject>(library, "g_object_unref")};
    // A complete GIO stays loaded for good: its type system cannot be unloaded.
    if (!gio.isComplete()) {
        ::dlclose(library);
        return {};
    }
    return gio;
}

const Gio& gio()
{
    // An empty table is kept as well, so a failed load is not tried again.
    static const Gio loaded = loadGio();
    return loaded;
}

// The identifier names a desktop entry, never a file: GIO would take a
// "/" as part of a path.
bool isEntryName(const QString& identifier)
{
    return !identifier.isEmpty() && !identifier.contains(QLatin1Char('/')) && !identifier.contains(QChar::Null);
}

} // namespace

ApplicationWorkspace::Result DesktopApplicationWorkspace::openApplication(const QString& bundleIdentifier)
{
    if (!isEntryName(bundleIdentifier))
        return Result::rejected;
    const Gio& functions = gio();
    if (!functions.isComplete())
        return Result::unavailable;
    const QByteArray desktopId = (bundleIdentifier + QStringLiteral(".desktop")).toUtf8();
    GioAppInfo* info = functions.newDesktopAppInfo(desktopId.constData());
    // GIO returns null when it finds no usable entry of that name.
    if (!info)
        return Result::rejected;
    GioError* error = nullptr;
    // The null arguments mean no files to open and no launch context; on failure GIO allocates an
    // error that has to be freed here.
    const bool launched = functions.launch(info, nullptr, nullptr, &error) != 0;
    if (error)
        functions.freeError(error);
    // The constructor handed over a reference, which is given back whether or not the launch
    // worked.
    functions.unref(info);
    return launched ? Result::accepted : Result::rejected;
}
