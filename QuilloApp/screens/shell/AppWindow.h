#pragma once

#include "PhoneWindow.h"

#include <functional>
#include <vector>

class ContentModel;
class HomeModel;
class PhotoLibrary;

// The app's one window, phone-sized, showing the root view. Closing it ends
// the app, unless an open folder editor holds edits: then it asks that
// editor to cancel (which asks whether to discard them) and stays.
// Its first frame may be a plain stand-in of the home screen (see
// StartView.qml); keys pressed and clicks made before the real view is made wait for it.
class AppWindow : public PhoneWindow {
    Q_OBJECT

public:
    AppWindow(ContentModel& content, HomeModel& home, const PhotoLibrary& photos, QWindow* parent = nullptr);

    // The real view is made and has had the keys and clicks that waited for it.
    [[nodiscard]] bool showsView() const { return m_showsView; }

Q_SIGNALS:
    // The window is on screen for the first time.
    void firstExposed();
    // showsView() became true.
    void viewShown();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void showView();

private:
    [[nodiscard]] bool keepsOpenForEdits();
    void watchForView();
    void releaseInput();

    ContentModel& m_content;
    HomeModel& m_home;
    bool m_exposed = false;
    bool m_showsView = false;
    // Each sends one held key or click.
    std::vector<std::function<void()>> m_heldInput;
};
