#pragma once

class QQuickView;

// Takes the view's content away while its window still draws, empties the
// pixmap cache of what it showed, and draws one frame: Qt Quick's software
// renderer frees the textures of images that are gone only as it syncs the
// next frame, never when the window goes, so a window destroyed with images
// on it leaks their textures.
void tearDownView(QQuickView& view);
