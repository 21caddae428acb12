#pragma once

#include "PictureReader.h"

#include <QImage>
#include <QString>

#include <optional>

// The app writes icons of 240 × 240 pixels, small PNG files. A file far
// larger was put there by someone else and costs a widget host hundreds of
// megabytes to decode: it is refused from its size on disk, and from its
// header, before any pixel is decoded.
inline constexpr qint64 slotIconMaximumFileBytes = 8 * 1024 * 1024;
inline constexpr PictureReader::Bounds slotIconBounds{.pixels = 1024 * 1024, .refusesUnknownSize = true};

// An imported icon from the shared storage directory's "Icons", decoded
// already shrunk so that its longest side is at most `maximumPixelSize` (at
// least 1) and turned upright by its orientation tag. A missing, unreadable,
// unsafely named or too large file gives nothing.
[[nodiscard]] std::optional<QImage> loadSlotIconImage(const std::optional<QString>& fileName, int maximumPixelSize);
