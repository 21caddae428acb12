/*
 * Forwards each call unchanged to the ShortcutFolder function of the same name, so the object
 * holds no state of its own.
 */
#include "DesktopShortcuts.h"

#include "ShortcutFolder.h"

QString DesktopShortcuts::directory() const
{
    return ShortcutFolder::directory();
}

QStringList DesktopShortcuts::names() const
{
    return ShortcutFolder::names();
}

std::optional<QString> DesktopShortcuts::file(const QString& name) const
{
    return ShortcutFolder::file(name);
}

bool DesktopShortcuts::run(const QString& name)
{
    return ShortcutFolder::run(name);
}
