#include "PhoneWindow.h"

#include "AppQuickEngine.h"

#include <QQmlEngine>

PhoneWindow::PhoneWindow(const QString& title, const QUrl& source, const QVariantMap& properties, QWindow* parent)
    : QQuickView(parent), m_network(AppQuickEngine::prepare(*engine()))
{
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(title);
    resize(phoneWidth, phoneHeight);
    setInitialProperties(properties);
    setSource(source);
}

PhoneWindow::~PhoneWindow()
{
    // The engine outlives this part of the window; it must not ask a
    // factory that is gone.
    engine()->setNetworkAccessManagerFactory(nullptr);
}
