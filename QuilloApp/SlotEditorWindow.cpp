#include "SlotEditorWindow.h"

#include "AppQuickEngine.h"

#include <QCloseEvent>
#include <QQmlEngine>

SlotEditorWindow::SlotEditorWindow(SlotEditorModel& model, QWindow* parent)
    : QQuickView(parent), m_model(model), m_network(AppQuickEngine::prepare(*engine()))
{
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(model.title());
    resize(phoneWidth, phoneHeight);
    setInitialProperties({{QStringLiteral("editor"), QVariant::fromValue(&model)}});
    setSource(QUrl(QStringLiteral("qrc:/qml/SlotEditorView.qml")));
    connect(&model, &SlotEditorModel::dismissRequested, this, &QWindow::hide);
}

SlotEditorWindow::~SlotEditorWindow()
{
    // The engine outlives this part of the window; it must not ask a
    // factory that is gone.
    engine()->setNetworkAccessManagerFactory(nullptr);
}

void SlotEditorWindow::closeEvent(QCloseEvent* event)
{
    // With unsaved edits this asks whether to discard them and the window
    // stays; without, the sheet finishes and the window goes.
    if (!m_model.finished())
        m_model.cancel();
    if (!m_model.finished()) {
        event->ignore();
        return;
    }
    QQuickView::closeEvent(event);
}
