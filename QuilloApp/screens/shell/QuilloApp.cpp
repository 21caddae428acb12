#include "QuilloApp.h"

#include "AppInspector.h"
#include "AppScreenshots.h"
#include "AppWindow.h"
#include "LaunchURLBuilder.h"
#include "ShortcutFolder.h"
#include "URLOpener.h"
#include "WidgetCenter.h"

#include <QGuiApplication>

QuilloApp::QuilloApp(AppServices services, QObject* parent)
    : QObject(parent), m_services(services), m_home(services), m_content(services),
      m_state(QGuiApplication::applicationState())
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &QuilloApp::setApplicationState);
}

QuilloApp::~QuilloApp() = default;

AppWindow& QuilloApp::window()
{
    if (!m_window) {
        m_window = std::make_unique<AppWindow>(m_content, m_home, m_services.photos);
        connect(m_window.get(), &AppWindow::firstExposed, this, [this] {
            // Nothing waits for the widgets; the request goes on the next turn.
            QMetaObject::invokeMethod(
                this, [this] { m_services.widgets.reloadAllTimelines(); }, Qt::QueuedConnection);
        });
        connect(m_window.get(), &QQuickWindow::frameSwapped, this, &QuilloApp::firstFrameSwapped,
                Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        AppInspector::attach(*m_window);
        AppScreenshots::scheduleIfAsked(*m_window);
    }
    return *m_window;
}

void QuilloApp::openURL(const QString& text)
{
    // QUrl lower-cases the scheme; a configure link's is compared as written.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon > 0 && text.left(colon) == LaunchURLBuilder::configureScheme()) {
        m_services.folders.handleDeepLink(text);
        return;
    }
    // The desktop hands this app its shortcut links: they run the person's
    // own shortcuts, and only those; one no slot opens asks in the window.
    if (ShortcutFolder::nameInURL(text)) {
        if (m_content.shortcutLinkPrompt()->receive(text))
            bringForward();
        return;
    }
    if (m_home.importLink(text)) {
        bringForward();
        return;
    }
    // Any other link is opened only when a slot holds exactly this text.
    if (LaunchURLBuilder::isConfiguredTarget(text, m_services.folders.folders()))
        m_services.urls.open(text, [](bool) {});
}

void QuilloApp::takeOver(const AppInstanceChannel::Handover& handover)
{
    if (handover.show)
        bringForward();
    for (const QString& url : handover.urls)
        openURL(url);
}

void QuilloApp::show()
{
    window().show();
}

void QuilloApp::bringForward()
{
    AppWindow& shown = window();
    shown.show();
    shown.raise();
    shown.requestActivate();
}

void QuilloApp::setApplicationState(Qt::ApplicationState state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (state != Qt::ApplicationActive)
        return;
    m_services.folders.reload();
    m_home.refresh();
}
