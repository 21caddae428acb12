#include "DesktopIdentity.h"

#include "Bundle.h"

#include <QDir>
#include <QGuiApplication>

namespace DesktopIdentity {

QString bundleIconFile(const Bundle& bundle)
{
    const QString file = bundle.pathForResource(QStringLiteral("AppIcon"), QStringLiteral("png"), QString());
    return file.isEmpty() ? QString() : QDir::cleanPath(file);
}

QIcon appIcon(const Bundle& bundle)
{
    const QString file = bundleIconFile(bundle);
    return QIcon::fromTheme(QLatin1String(iconName), file.isEmpty() ? QIcon() : QIcon(file));
}

void adopt(const QString& desktopFileName, const Bundle& bundle)
{
    QString id = desktopFileName;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    QGuiApplication::setDesktopFileName(id);
    QGuiApplication::setWindowIcon(appIcon(bundle));
}

} // namespace DesktopIdentity
