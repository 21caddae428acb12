#include "PhotoThumbnailProvider.h"

#include "PhotoLibrary.h"
#include "PhotoPickerModel.h"
#include "PictureReader.h"
#include "RegularFile.h"

#include <QFile>
#include <QQmlEngine>

PhotoThumbnailProvider::PhotoThumbnailProvider(const PhotoLibrary& library)
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading),
      m_library(library)
{
}

QImage PhotoThumbnailProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The id comes from the QML side: only the library's pictures are read.
    const QString path = PhotoPickerModel::pathOfThumbnail(id);
    QFile file;
    if (!m_library.holds(path) || !RegularFile::open(file, path))
        return {};
    // Covers the requested size, as the cell crops it to fill.
    const QImage image = PictureReader::read(
        file, [requestedSize](QSize stored) { return PictureReader::covering(stored, requestedSize); });
    if (size)
        *size = image.size();
    return image;
}

void PhotoThumbnailProvider::install(QQmlEngine& engine, const PhotoLibrary& library)
{
    engine.addImageProvider(QLatin1String(PhotoPickerModel::thumbnailProvider), new PhotoThumbnailProvider(library));
}
