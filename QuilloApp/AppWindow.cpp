/*
 * Prepares the view's engine, hands the models to the root QML object and handles two window
 * events. The first real exposure becomes a signal, and a close request either quits the
 * application or is refused while an editor has changes to lose.
 */
#include "AppWindow.h"

#include "AppQuickEngine.h"
#include "ContentModel.h"
#include "FolderEditorModel.h"
#include "HelpContent.h"
#include "HomeModel.h"
#include "SlotEditorModel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QQmlEngine>

AppWindow::AppWindow(ContentModel& content, HomeModel& home, QWindow* parent)
    : QQuickView(parent), m_content(content), m_home(home), m_network(AppQuickEngine::prepare(*engine()))
{
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(QStringLiteral("澄屿"));
    resize(phoneWidth, phoneHeight);
    // Must come before setSource(), which creates the root object with these values.
    setInitialProperties({{QStringLiteral("content"), QVariant::fromValue(&content)},
                          {QStringLiteral("home"), QVariant::fromValue(&home)},
                          {QStringLiteral("help"), HelpContent::variantSections()}});
    setSource(QUrl(QStringLiteral("qrc:/qml/ContentView.qml")));
}

AppWindow::~AppWindow()
{
    // The engine outlives this part of the window; it must not ask a
    // factory that is gone.
    engine()->setNetworkAccessManagerFactory(nullptr);
}

void AppWindow::exposeEvent(QExposeEvent* event)
{
    QQuickView::exposeEvent(event);
    // Expose events also arrive when the window is hidden or shown again, so both the state and
    // the flag are tested.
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

// Returns true when the close must be refused. It stops at the first editor with changes, so one
// close attempt cancels a single editor; if both have some, the next attempt reaches the other.
bool AppWindow::keepsOpenForEdits()
{
    for (FolderEditorModel* editor : {m_content.folderEditor(), m_home.folderEditor()}) {
        if (!editor)
            continue;
        // The slot editor on top holds edits the folder has not taken yet.
        SlotEditorModel* slotEditor = editor->slotEditorModel();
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
