#include "FolderEditorWindow.h"

#include "AppQuickEngine.h"
#include "SlotEditorModel.h"

#include <QCloseEvent>

FolderEditorWindow::FolderEditorWindow(FolderEditorModel& model, const PhotoLibrary& photos, QWindow* parent)
    : PhoneWindow(model.title(),
                  AppQuickEngine::viewURL(QStringLiteral("FolderEditor"), QStringLiteral("FolderEditorView.qml")),
                  {{QStringLiteral("editor"), QVariant::fromValue(&model)}}, &photos, parent),
      m_model(model)
{
    connect(&model, &FolderEditorModel::dismissRequested, this, &QWindow::hide);
}

void FolderEditorWindow::closeEvent(QCloseEvent* event)
{
    // The slot editor on top answers first: with edits it asks whether to
    // discard them and everything stays.
    if (SlotEditorModel* slotEditor = m_model.slotEditor()) {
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
