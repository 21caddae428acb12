#pragma once

#include <QImage>
#include <QRegion>

// A widget's picture for a window that no compositor blends: the X server
// shows each pixel opaque or, outside the window's shape, not at all.
namespace ShapedPicture {

// Pixels at least this opaque are shown; fainter ones let the desktop through.
inline constexpr int shownAlpha = 80;

// The shown pixels, in the picture's pixels.
[[nodiscard]] QRegion shape(const QImage& picture);
// The picture with every shown pixel opaque in its own colour, the others clear.
[[nodiscard]] QImage flattened(const QImage& picture);

} // namespace ShapedPicture
