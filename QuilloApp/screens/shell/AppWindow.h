#pragma once

#include "PhoneWindow.h"

class ContentModel;
class HomeModel;
class PhotoLibrary;

// The app's one window, phone-sized, showing the root view. Closing it ends
// the app, unless an open folder editor holds edits: then it asks that
// editor to cancel (which asks whether to discard them) and stays.
class AppWindow : public PhoneWindow {
    Q_OBJECT

public:
    AppWindow(ContentModel& content, HomeModel& home, const PhotoLibrary& photos, QWindow* parent = nullptr);

Q_SIGNALS:
    // The window is on screen for the first time.
    void firstExposed();

protected:
    void exposeEvent(QExposeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    [[nodiscard]] bool keepsOpenForEdits();

    ContentModel& m_content;
    HomeModel& m_home;
    bool m_exposed = false;
};
