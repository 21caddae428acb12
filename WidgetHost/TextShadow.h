#pragma once

#include <QImage>

class ContentLayout;

// The soft shadow behind names and symbols on the bare desktop, as desktop
// icon labels have: dark behind light glyphs and light behind dark ones,
// so they read on light and dark wallpapers alike.
namespace TextShadow {

// The shadow of the layout's text and symbols, in points (one pixel a
// point: a soft shadow needs no more), to be drawn under the content.
[[nodiscard]] QImage shadow(const ContentLayout& layout);

} // namespace TextShadow
