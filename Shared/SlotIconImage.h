#pragma once

#include <QImage>
#include <QString>

#include <optional>

// An imported icon from the shared storage directory's "Icons", decoded
// already shrunk so that its longest side is at most `maximumPixelSize` (at
// least 1) and turned upright by its orientation tag. A missing, unreadable
// or unsafely named file gives nothing.
[[nodiscard]] std::optional<QImage> loadSlotIconImage(const std::optional<QString>& fileName, int maximumPixelSize);
