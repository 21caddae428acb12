#pragma once

#include <QQuickImageProvider>

class PhotoLibrary;

// The photo picker's thumbnails, decoded off the main thread the way icons
// are: camera-size pictures shrink, palette pictures keep their colours. An
// id that names no picture of the photo library gives no image. The library
// outlives the provider.
class PhotoThumbnailProvider : public QQuickImageProvider {
public:
    explicit PhotoThumbnailProvider(const PhotoLibrary& library);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to the engine under the name the picker's model uses.
    static void install(QQmlEngine& engine, const PhotoLibrary& library);

private:
    const PhotoLibrary& m_library;
};
