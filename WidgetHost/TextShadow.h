#pragma once

#include <QImage>
#include <QRect>

class ContentLayout;

// The soft shadow behind names and symbols on the bare desktop, as desktop
// icon labels have: dark behind light glyphs and light behind dark ones,
// so they read on light and dark wallpapers alike.
namespace TextShadow {

// The shadow of the layout's text and symbols, in points (one pixel a
// point: a soft shadow needs no more), to be drawn under the content.
[[nodiscard]] QImage shadow(const ContentLayout& layout);
// The part of it in `within` (in points), pixel for pixel the same.
[[nodiscard]] QImage shadow(const ContentLayout& layout, const QRect& within);

} // namespace TextShadow
