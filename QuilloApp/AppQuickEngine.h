#pragma once

#include "ArtworkNetworkAccess.h"

#include <memory>

class QQmlEngine;

// What every Qt Quick view of the app needs of its engine.
namespace AppQuickEngine {

// Gives the engine the artwork network, the installed applications' icons,
// the "Symbols" table and the "Quillo" types, and sets the app's font. The caller owns the returned
// factory and must clear it from the engine before destroying it.
[[nodiscard]] std::unique_ptr<ArtworkNetworkAccessFactory> prepare(QQmlEngine& engine);

} // namespace AppQuickEngine
