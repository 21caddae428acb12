/*
 * Draws installed applications' icons for QML image URLs by handing the decoded id and a concrete
 * size to InstalledApplicationEntries::draw.
 */
#include "InstalledIconProvider.h"

#include "InstalledApplicationEntries.h"

#include <QQmlEngine>
#include <QUrl>

namespace {

constexpr int defaultSide = 64;

} // namespace

InstalledIconProvider::InstalledIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage InstalledIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // Each side falls back on its own, so a request of 32 by 0 becomes 32 by 64.
    const QSize wanted(requestedSize.width() > 0 ? requestedSize.width() : defaultSide,
                       requestedSize.height() > 0 ? requestedSize.height() : defaultSide);
    QImage image = InstalledApplicationEntries::draw(QUrl::fromPercentEncoding(id.toUtf8()), wanted);
    if (size)
        *size = image.size();
    return image;
}

void InstalledIconProvider::install(QQmlEngine& engine)
{
    // The engine takes ownership of the provider.
    engine.addImageProvider(QLatin1String(InstalledApplicationEntries::imageProviderName), new InstalledIconProvider);
}
