#include "DesktopIdentity.h"

#include "Bundle.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

namespace DesktopIdentity {

QString bundleIconFile(const Bundle& bundle)
{
    const QString file = bundle.pathForResource(QStringLiteral("AppIcon"), QStringLiteral("png"), QString());
    return file.isEmpty() ? QString() : QDir::cleanPath(file);
}

QIcon appIcon(const Bundle& bundle)
{
    const QString file = bundleIconFile(bundle);
    if (file.isEmpty())
        return QIcon::fromTheme(QLatin1String(iconName));
    // Read as the PNG it is: guessing the format asks every image plug-in
    // first, which loads them all at the start.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon::fromTheme(QLatin1String(iconName), QIcon(QPixmap::fromImage(reader.read())));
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
