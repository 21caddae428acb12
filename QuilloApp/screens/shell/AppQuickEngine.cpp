#include "AppQuickEngine.h"

#include "AppStoreEndpoints.h"
#include "InstalledIconProvider.h"
#include "PhotoThumbnailProvider.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// The screens' modules are static plug-ins of this program.
Q_IMPORT_QML_PLUGIN(QuilloUiPlugin)
Q_IMPORT_QML_PLUGIN(QuilloPhotoPickerPlugin)
Q_IMPORT_QML_PLUGIN(QuilloApplicationPickerPlugin)
Q_IMPORT_QML_PLUGIN(QuilloSlotEditorPlugin)
Q_IMPORT_QML_PLUGIN(QuilloFolderEditorPlugin)
Q_IMPORT_QML_PLUGIN(QuilloBackupsPlugin)
Q_IMPORT_QML_PLUGIN(QuilloHomePlugin)
Q_IMPORT_QML_PLUGIN(QuilloHelpPlugin)
Q_IMPORT_QML_PLUGIN(QuilloRootPlugin)

namespace AppQuickEngine {

QUrl viewURL(const QString& module, const QString& file)
{
    return QUrl(QStringLiteral("qrc:/Quillo/%1/%2").arg(module, file));
}

std::unique_ptr<ArtworkNetworkAccessFactory> prepare(QQmlEngine& engine, const PhotoLibrary* photos)
{
    auto network = std::make_unique<ArtworkNetworkAccessFactory>(AppStoreEndpoints::artworkHostSuffix());
    engine.setNetworkAccessManagerFactory(network.get());
    // The modules' qmldir files are in the resources under their URIs.
    engine.addImportPath(QStringLiteral("qrc:/"));

    // Named explicitly: under the C locale fontconfig would pick the
    // Japanese shapes of the CJK glyphs for Chinese text. Emoji in names
    // come from the colour emoji font.
    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Color Emoji")});
    QGuiApplication::setFont(font);
    if (photos)
        PhotoThumbnailProvider::install(engine, *photos);
    InstalledIconProvider::install(engine);
    return network;
}

} // namespace AppQuickEngine
