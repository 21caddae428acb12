#pragma once

#include "ArtworkNetworkAccess.h"

#include <QQuickView>
#include <QVariantMap>

#include <memory>

class PhotoLibrary;

// A window of the app's Qt Quick views: phone-sized and resizable, its
// engine prepared as every view of the app needs, showing the view at
// `source` with these required properties; the photo picker's thumbnails
// come from `photos` (a view without the picker has none).
class PhoneWindow : public QQuickView {
    Q_OBJECT

public:
    static constexpr int phoneWidth = 390;
    static constexpr int phoneHeight = 844;
    // The least that still shows a sheet's bar, a few rows and its controls.
    static constexpr QSize minimumPhoneSize{320, 480};
    // Room left for the window manager's title bar and frame.
    static constexpr int frameAllowance = 48;

    // The phone size, made smaller where the screen's free area is (a
    // 768-pixel-high screen), never below the minimum.
    [[nodiscard]] static QSize fittedSize(QSize available);

    ~PhoneWindow() override;

protected:
    PhoneWindow(const QString& title, const QUrl& source, const QVariantMap& properties, const PhotoLibrary* photos,
                QWindow* parent);

private:
    std::unique_ptr<ArtworkNetworkAccessFactory> m_network;
};
