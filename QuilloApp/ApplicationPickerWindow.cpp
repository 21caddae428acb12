#include "ApplicationPickerWindow.h"

#include "AppStoreApplicationSearch.h"
#include "QmlSymbols.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>

ApplicationPickerWindow::ApplicationPickerWindow(ApplicationPickerModel& model, QWindow* parent)
    : QQuickView(parent),
      m_network(std::make_unique<ArtworkNetworkAccessFactory>(AppStoreApplicationSearch::artworkHostSuffix()))
{
    engine()->setNetworkAccessManagerFactory(m_network.get());
    // Named explicitly: under the C locale fontconfig would pick the
    // Japanese shapes of the CJK glyphs for Chinese text.
    // The desktop's large-text settings raise the default font size; from
    // about 16 points on, results are always a list.
    constexpr qreal accessibilityPointSize = 16;
    model.setAccessibilityTextSize(QGuiApplication::font().pointSizeF() >= accessibilityPointSize);

    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QGuiApplication::setFont(font);
    engine()->rootContext()->setContextProperty(QStringLiteral("Symbols"), new QmlSymbols(this));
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
