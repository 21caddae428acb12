#include "AppWindow.h"

#include "AppQuickEngine.h"
#include "CommonTexts.h"
#include "ContentModel.h"
#include "FolderEditorModel.h"
#include "HomeModel.h"
#include "SlotEditorModel.h"

#include <QCloseEvent>
#include <QGuiApplication>

AppWindow::AppWindow(ContentModel& content, HomeModel& home, const PhotoLibrary& photos, QWindow* parent)
    : PhoneWindow(CommonTexts().appName,
                  AppQuickEngine::viewURL(QStringLiteral("Root"), QStringLiteral("ContentView.qml")),
                  {{QStringLiteral("content"), QVariant::fromValue(&content)},
                   {QStringLiteral("home"), QVariant::fromValue(&home)}},
                  &photos, parent),
      m_content(content), m_home(home)
{
}

void AppWindow::exposeEvent(QExposeEvent* event)
{
    QQuickView::exposeEvent(event);
    if (isExposed() && !m_exposed) {
        m_exposed = true;
        Q_EMIT firstExposed();
    }
}

void AppWindow::closeEvent(QCloseEvent* event)
{
    if (keepsOpenForEdits()) {
        event->ignore();
        return;
    }
    QQuickView::closeEvent(event);
    QGuiApplication::quit();
}

bool AppWindow::keepsOpenForEdits()
{
    for (FolderEditorModel* editor : {m_content.folderEditor(), m_home.folderEditor()}) {
        if (!editor)
            continue;
        // The slot editor on top holds edits the folder has not taken yet.
        SlotEditorModel* slotEditor = editor->slotEditor();
        if (slotEditor && slotEditor->isDirty()) {
            slotEditor->cancel();
            return true;
        }
        if (editor->hasUnsavedChanges()) {
            editor->cancel();
            return true;
        }
    }
    return false;
}
