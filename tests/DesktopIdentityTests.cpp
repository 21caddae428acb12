#include "Bundle.h"
#include "DesktopIdentity.h"

#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Whether a library from Qt's image-format plug-ins is mapped into this process.
bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

// The window icon is read at every start: as the PNG it is, without loading
// every image plug-in to ask whether it reads the file.
TEST(DesktopIdentityTest, ReadsTheBundleIconWithoutTheImagePlugins)
{
    // The only test of its program, so nothing before it reads a picture.
    ASSERT_FALSE(imagePluginLoaded());
    QTemporaryDir bundleDir;
    // Written as bytes: saving a QImage would load the plug-ins itself.
    QFile png(bundleDir.filePath(QStringLiteral("AppIcon.png")));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAYAAACp8Z5+AAAAEklEQVR4nGP4z8DwHxkzkC4AADxAH+HggXe0AAAAAElFTkSuQmCC"));
    png.close();

    const QIcon icon = DesktopIdentity::appIcon(Bundle(bundleDir.path()));

    EXPECT_EQ(icon.pixmap(4, 4).toImage().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_FALSE(imagePluginLoaded());
}
