#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

// Imported pictures as 240 × 240 PNG icon files in a storage directory's
// "Icons" directory, where the widget reads them. The folders file's store
// decides which storage directory that is.
namespace IconImageStore {

inline constexpr int iconSide = 240;

// Why save() stored nothing.
enum class SaveFailure {
    notAPicture,
    tooLarge, // above PictureReader::maximumPixels, known from the header
    notWritten,
};

// What a person reads about a picture that is too large to import.
[[nodiscard]] QString tooLargeMessage();

// Decodes the picture (PNG, JPEG with its orientation, WebP, GIF, …), fills
// and centres it in the square and writes a new file
// "<folder id>-<slot id>-<new uuid>.png" into the icon directory of
// `storageDirectory`. Returns the file name, or nothing
// and why in `failure` when the bytes are no picture, the picture is too
// large or the file cannot be written.
[[nodiscard]] std::optional<QString> save(const QString& storageDirectory, const QByteArray& imageData,
                                          const QUuid& folderID, const QUuid& slotID, SaveFailure* failure = nullptr);

// The image scaled to fill side × side, centred, overflow cut, transparency
// kept, as PNG bytes.
[[nodiscard]] std::optional<QByteArray> resizedPNG(const QImage& image, int side);

// Removes the icon file of that name from the icon directory of
// `storageDirectory`. Errors are ignored, and a name that is not a plain file
// name inside the icon directory is never touched.
void deleteIcon(const QString& storageDirectory, const QString& name);

} // namespace IconImageStore
