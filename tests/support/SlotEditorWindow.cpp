#include "SlotEditorWindow.h"

#include "AppQuickEngine.h"

#include <QCloseEvent>

SlotEditorWindow::SlotEditorWindow(SlotEditorModel& model, const PhotoLibrary& photos, QWindow* parent)
    : PhoneWindow(model.title(),
                  AppQuickEngine::viewURL(QStringLiteral("SlotEditor"), QStringLiteral("SlotEditorView.qml")),
                  {{QStringLiteral("editor"), QVariant::fromValue(&model)}}, &photos, parent),
      m_model(model)
{
    connect(&model, &SlotEditorModel::dismissRequested, this, &QWindow::hide);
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
