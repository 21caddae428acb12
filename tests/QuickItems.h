#pragma once

#include <QString>

class QQuickItem;

// The first item of that name under `root`, through the visual tree:
// delegates and the contents of popups have no QObject parent there.
[[nodiscard]] QQuickItem* findItem(QQuickItem* root, const QString& name);
