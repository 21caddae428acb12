#pragma once

#include <QString>
#include <QStringList>

class QQuickItem;

// The first item of that name under `root`, through the visual tree:
// delegates and the contents of popups have no QObject parent there.
[[nodiscard]] QQuickItem* findItem(QQuickItem* root, const QString& name);

// Whether a popup under `root` (a tool tip, a menu) shows `text`.
[[nodiscard]] bool popupShows(QQuickItem* root, const QString& text);

// The texts shown under `root` that would be read as markup: visible text
// items whose text contains `marker` and whose format is not plain text.
[[nodiscard]] QStringList textsReadAsMarkup(QQuickItem* root, const QString& marker);

// Whether `control` shows that it has the keyboard: the ring of a field's
// frame, or the border of a button's background.
[[nodiscard]] bool showsFocusRing(const QQuickItem* control);
