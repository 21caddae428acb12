#pragma once

#include "ArtworkNetworkAccess.h"

#include <QQuickView>

#include <memory>

class ContentModel;
class HomeModel;

// The app's one window, phone-sized, showing the root view. Closing it ends
// the app, unless an open folder editor holds edits: then it asks that
// editor to cancel (which asks whether to discard them) and stays.
class AppWindow : public QQuickView {
    Q_OBJECT

public:
    static constexpr int phoneWidth = 390;
    static constexpr int phoneHeight = 844;

    AppWindow(ContentModel& content, HomeModel& home, QWindow* parent = nullptr);
    ~AppWindow() override;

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
    std::unique_ptr<ArtworkNetworkAccessFactory> m_network;
    bool m_exposed = false;
};
