#include "AppQuickEngine.h"

#include "AppStoreApplicationSearch.h"
#include "PaintedContentItem.h"
#include "PhotoThumbnailProvider.h"
#include "QmlSymbols.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>

namespace AppQuickEngine {

std::unique_ptr<ArtworkNetworkAccessFactory> prepare(QQmlEngine& engine)
{
    auto network = std::make_unique<ArtworkNetworkAccessFactory>(AppStoreApplicationSearch::artworkHostSuffix());
    engine.setNetworkAccessManagerFactory(network.get());

    // Named explicitly: under the C locale fontconfig would pick the
    // Japanese shapes of the CJK glyphs for Chinese text. Emoji in names
    // come from the colour emoji font.
    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Color Emoji")});
    QGuiApplication::setFont(font);

    engine.rootContext()->setContextProperty(QStringLiteral("Symbols"), new QmlSymbols(&engine));
    PhotoThumbnailProvider::install(engine);
    static const bool registered = [] {
        PaintedContentItem::registerType();
        return true;
    }();
    Q_UNUSED(registered)
    return network;
}

} // namespace AppQuickEngine
