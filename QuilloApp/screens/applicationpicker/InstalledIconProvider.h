#pragma once

#include <QQuickImageProvider>

// "image://installed-icon/<icon>": an installed application's icon drawn at
// the size the view asks for in device pixels, so it stays crisp at every
// scale. Synchronous: icon themes are read on the GUI thread only.
class InstalledIconProvider final : public QQuickImageProvider {
public:
    InstalledIconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to the engine under the name the picker's cells use.
    static void install(QQmlEngine& engine);
};
