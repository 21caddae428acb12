/*
 * Prepares the engine while the members are initialised and loads the view last, because
 * setSource() creates the root object and needs the initial properties and the import path by
 * then.
 */
#include "PhoneWindow.h"

#include "AppQuickEngine.h"
#include "WindowPalette.h"

#include <QQmlEngine>
#include <QScreen>

#include <algorithm>

PhoneWindow::PhoneWindow(const QString& title, const QUrl& source, const QVariantMap& properties,
                         const PhotoLibrary* photos, QWindow* parent)
    : QQuickView(parent), m_network(AppQuickEngine::prepare(*engine(), photos))
{
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(title);
    setMinimumSize(minimumPhoneSize);
    resize(fittedSize(screen() ? screen()->availableGeometry().size() : QSize()));
    WindowPalette::follow(*this);
    setInitialProperties(properties);
    setSource(source);
}

QSize PhoneWindow::fittedSize(QSize available)
{
    // Also the case without a screen, which passes an invalid size.
    if (available.isEmpty())
        return {phoneWidth, phoneHeight};
    // An available 1366x768 gives 390x720: the width is capped, and 768 - 48 lies within 480 to
    // 844.
    return {std::clamp(available.width(), minimumPhoneSize.width(), phoneWidth),
            std::clamp(available.height() - frameAllowance, minimumPhoneSize.height(), phoneHeight)};
}

PhoneWindow::~PhoneWindow()
{
    // The engine outlives this part of the window; it must not ask a
    // factory that is gone.
    engine()->setNetworkAccessManagerFactory(nullptr);
}
