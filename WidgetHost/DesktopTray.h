#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

// The host's icon in the desktop's tray (a StatusNotifierItem, or the
// older X tray): add a widget, open the app, quit.
class DesktopTray : public QObject {
    Q_OBJECT
public:
    explicit DesktopTray(QObject* parent = nullptr);
    ~DesktopTray() override;

    // Whether the desktop has a tray to show it in.
    [[nodiscard]] static bool isAvailable();

Q_SIGNALS:
    void addRequested();
    void openAppRequested();
    void quitRequested();

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};
