#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <functional>

// Decodes pictures for icons and thumbnails: orientation applied, shrunk to
// the size asked for, and never larger than a camera picture is.
namespace PictureReader {

// The most pixels a picture may have (100 megapixels, e.g. 10000 × 10000 or
// 12000 × 8333); a larger one is refused from its header, before decoding.
inline constexpr qint64 maximumPixels = 100'000'000;

// What read() lets through. Pictures a person picks take the defaults;
// readers of files the app wrote small hold them much tighter.
struct Bounds {
    qint64 pixels = maximumPixels;
    // A picture whose header does not tell its size (an ICNS or MNG file)
    // is refused instead of decoded whole and measured.
    bool refusesUnknownSize = false;
};

// Why read() gave no picture.
enum class Failure { notAPicture, tooLarge };

[[nodiscard]] bool acceptsSize(QSize size, qint64 pixels = maximumPixels);

// `stored` shrunk, aspect kept, to the least size that still covers `wanted`;
// a picture that is already no larger keeps its size.
[[nodiscard]] QSize covering(QSize stored, QSize wanted);

// The picture on `device`, scaled to `target(stored size)` when that is
// smaller; a null image, and why in `failure`, when it is no readable
// picture or larger than `bounds`. Palette and one-bit pictures come back in
// full colour: scaled as they are, they turn into noise.
[[nodiscard]] QImage read(QIODevice& device, const std::function<QSize(QSize stored)>& target,
                          const Bounds& bounds = {}, Failure* failure = nullptr);

} // namespace PictureReader
