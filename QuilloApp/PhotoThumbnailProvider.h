#pragma once

#include <QQuickImageProvider>

// The photo picker's thumbnails, decoded off the main thread the way icons
// are: camera-size pictures shrink, palette pictures keep their colours. An
// id that names no picture of the photo library gives no image.
class PhotoThumbnailProvider : public QQuickImageProvider {
public:
    PhotoThumbnailProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to the engine under the name the picker's model uses.
    static void install(QQmlEngine& engine);
};
