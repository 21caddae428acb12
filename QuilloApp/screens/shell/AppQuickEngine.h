#pragma once

#include "ArtworkNetworkAccess.h"

#include <QString>
#include <QUrl>

#include <memory>

class PhotoLibrary;
class QQmlEngine;

// What every Qt Quick view of the app needs of its engine.
namespace AppQuickEngine {

// The main file of a screen's module "Quillo.<module>", by its resource URL
// (Qt 6.4 cannot load a module's type by name).
[[nodiscard]] QUrl viewURL(const QString& module, const QString& file);

// Gives the engine the artwork network, the screens' modules and their
// image providers (the photo picker's thumbnails only with a photo library,
// which outlives the engine), and sets the app's font. The caller owns the
// returned factory and must clear it from the engine before destroying it.
[[nodiscard]] std::unique_ptr<ArtworkNetworkAccessFactory> prepare(QQmlEngine& engine, const PhotoLibrary* photos);

} // namespace AppQuickEngine
