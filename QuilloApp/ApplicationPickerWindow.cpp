#include "ApplicationPickerWindow.h"

#include "AppQuickEngine.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>

ApplicationPickerWindow::ApplicationPickerWindow(ApplicationPickerModel& model, QWindow* parent)
    : QQuickView(parent), m_network(AppQuickEngine::prepare(*engine()))
{
    // The desktop's large-text settings raise the default font size; from
    // about 16 points on, results are always a list.
    constexpr qreal accessibilityPointSize = 16;
    model.setAccessibilityTextSize(QGuiApplication::font().pointSizeF() >= accessibilityPointSize);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(QStringLiteral("选择应用"));
    resize(phoneWidth, phoneHeight);
    setInitialProperties({{QStringLiteral("picker"), QVariant::fromValue(&model)}});
    setSource(QUrl(QStringLiteral("qrc:/qml/ApplicationPickerView.qml")));
    connect(&model, &ApplicationPickerModel::dismissRequested, this, &QQuickView::close);
}

ApplicationPickerWindow::~ApplicationPickerWindow()
{
    // The engine outlives this part of the window; it must not ask a
    // factory that is gone.
    engine()->setNetworkAccessManagerFactory(nullptr);
}
