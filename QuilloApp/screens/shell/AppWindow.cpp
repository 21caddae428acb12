#include "AppWindow.h"

#include "AppQuickEngine.h"
#include "CommonTexts.h"
#include "ContentModel.h"
#include "FolderEditorModel.h"
#include "HomeModel.h"
#include "SlotEditorModel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QQuickItem>

#include <utility>

AppWindow::AppWindow(ContentModel& content, HomeModel& home, const PhotoLibrary& photos, QWindow* parent)
    : PhoneWindow(CommonTexts().appName,
                  AppQuickEngine::viewURL(QStringLiteral("Root"), QStringLiteral("StartView.qml")),
                  {{QStringLiteral("content"), QVariant::fromValue(&content)},
                   {QStringLiteral("home"), QVariant::fromValue(&home)}},
                  &photos, parent),
      m_content(content), m_home(home)
{
    watchForView();
}

void AppWindow::watchForView()
{
    QObject* root = rootObject();
    const QQmlProperty view(root, QStringLiteral("view"));
    // A root that failed to load has no view to wait for either.
    if (!root || view.read().value<QObject*>()) {
        m_showsView = true;
        return;
    }
    view.connectNotifySignal(this, SLOT(showView()));
}

void AppWindow::showView()
{
    if (m_showsView)
        return;
    // On the next turn, once the view is complete; keys pressed meanwhile
    // still wait behind the earlier ones.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_showsView)
                return;
            m_showsView = true;
            for (const std::unique_ptr<QEvent>& key : std::exchange(m_heldKeys, {}))
                QCoreApplication::sendEvent(this, key.get());
            Q_EMIT viewShown();
        },
        Qt::QueuedConnection);
}

bool AppWindow::event(QEvent* event)
{
    if (!m_showsView && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        m_heldKeys.emplace_back(event->clone());
        return true;
    }
    return PhoneWindow::event(event);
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
