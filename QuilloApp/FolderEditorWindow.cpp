#include "FolderEditorWindow.h"

#include "AppQuickEngine.h"
#include "SlotEditorModel.h"

#include <QCloseEvent>
#include <QQmlEngine>

FolderEditorWindow::FolderEditorWindow(FolderEditorModel& model, QWindow* parent)
    : QQuickView(parent), m_model(model), m_network(AppQuickEngine::prepare(*engine()))
{
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(model.title());
    resize(phoneWidth, phoneHeight);
    setInitialProperties({{QStringLiteral("editor"), QVariant::fromValue(&model)}});
    setSource(QUrl(QStringLiteral("qrc:/qml/FolderEditorView.qml")));
    connect(&model, &FolderEditorModel::dismissRequested, this, &QWindow::hide);
}

FolderEditorWindow::~FolderEditorWindow()
{
    // The engine outlives this part of the window; it must not ask a
    // factory that is gone.
    engine()->setNetworkAccessManagerFactory(nullptr);
}

void FolderEditorWindow::closeEvent(QCloseEvent* event)
{
    // The slot editor on top answers first: with edits it asks whether to
    // discard them and everything stays.
    if (SlotEditorModel* slotEditor = m_model.slotEditorModel()) {
        slotEditor->cancel();
        if (!slotEditor->finished()) {
            event->ignore();
            return;
        }
    }
    if (!m_model.finished())
        m_model.cancel();
    if (!m_model.finished()) {
        event->ignore();
        return;
    }
    QQuickView::closeEvent(event);
}
