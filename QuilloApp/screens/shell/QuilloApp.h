#pragma once

#include "AppInstanceChannel.h"
#include "AppServices.h"
#include "ContentModel.h"
#include "FolderStore.h"
#include "HomeModel.h"

#include <QObject>
#include <QString>

#include <memory>

class AppWindow;

// The app: over the services main() made, the screens' models and the
// window. It routes the URLs that reach the app,
// asks the widgets to reload once the window is first on screen, and reads
// the folders file again whenever the app becomes active.
class QuilloApp : public QObject {
    Q_OBJECT

public:
    explicit QuilloApp(AppServices services, QObject* parent = nullptr);
    ~QuilloApp() override;

    [[nodiscard]] FolderStore& store() { return m_services.folders; }
    [[nodiscard]] HomeModel& home() { return m_home; }
    [[nodiscard]] ContentModel& content() { return m_content; }
    // Made when first needed: an app started for a background intent never
    // shows it.
    [[nodiscard]] AppWindow& window();

    // A configure link of the configure scheme (compared as written) becomes
    // the store's request; a shortcut link runs, or asks first in the window
    // (shown then) when no saved slot opens that shortcut; another URL that a
    // configured slot opens is opened; anything else is ignored.
    void openURL(const QString& text);

    // What a later start of the program asked for: the window, then the URLs.
    void takeOver(const AppInstanceChannel::Handover& handover);

    void show();
    // Shows the window in front and asks for the keyboard.
    void bringForward();

public Q_SLOTS:
    // Every change of state after the first: becoming active reloads the
    // folders and the home screen's conditions.
    void setApplicationState(Qt::ApplicationState state);

Q_SIGNALS:
    // The window's first frame is on screen; may come from the render thread.
    void firstFrameSwapped();

private:
    AppServices m_services;
    HomeModel m_home;
    ContentModel m_content;
    std::unique_ptr<AppWindow> m_window;
    Qt::ApplicationState m_state;
};
