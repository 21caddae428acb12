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
#include <QMouseEvent>
#include <QQmlProperty>
#include <QQuickItem>

#include <memory>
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

namespace {

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool isClick(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

} // namespace

void AppWindow::showView()
{
    if (m_showsView)
        return;
    // A click finds its control only once the view is laid out, which the
    // next frame's polish does, before it synchronises; a hidden window has
    // no frames and no input to wait for.
    if (!isExposed()) {
        QMetaObject::invokeMethod(this, &AppWindow::releaseInput, Qt::QueuedConnection);
        return;
    }
    connect(
        this, &QQuickWindow::beforeSynchronizing, this,
        [this] { QMetaObject::invokeMethod(this, &AppWindow::releaseInput, Qt::QueuedConnection); },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    update();
}

void AppWindow::releaseInput()
{
    if (m_showsView)
        return;
    m_showsView = true;
    for (const std::function<void()>& input : std::exchange(m_heldInput, {}))
        input();
    Q_EMIT viewShown();
}

bool AppWindow::event(QEvent* event)
{
    if (m_showsView)
        return PhoneWindow::event(event);
    // Keys and clicks are meant for what the stand-in shows; the pointer's
    // moves only hover.
    if (isKey(event->type())) {
        m_heldInput.emplace_back(
            [this, key = std::shared_ptr<QEvent>(event->clone())] { QCoreApplication::sendEvent(this, key.get()); });
        return true;
    }
    if (isClick(event->type())) {
        // Made anew when sent: a copy would share its point with the events
        // delivered since, which move it.
        const auto* click = static_cast<QMouseEvent*>(event);
        m_heldInput.emplace_back([this, type = click->type(), position = click->position(),
                                  global = click->globalPosition(), button = click->button(),
                                  buttons = click->buttons(), modifiers = click->modifiers(),
                                  device = click->pointingDevice()] {
            QMouseEvent resent(type, position, position, global, button, buttons, modifiers, device);
            QCoreApplication::sendEvent(this, &resent);
        });
        return true;
    }
    return PhoneWindow::event(event);
}

void AppWindow::exposeEvent(QExposeEvent* event)
{
    QQuickView::exposeEvent(event);
    // m_exposed is not set back, so hiding the window and showing it again does not repeat the
    // signal.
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
    // The content's editor is asked before the home screen's, and the first one with edits stops
    // the loop, so one close request brings up one question at most.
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
