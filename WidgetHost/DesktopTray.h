#pragma once

#include <QObject>

#include <memory>

class QAction;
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
    // Shows one of the host's switches in the menu, above "退出".
    void addSwitch(QAction* action);

Q_SIGNALS:
    void addRequested();
    void openAppRequested();
    void quitRequested();

private:
    std::unique_ptr<QMenu> m_menu;
    QAction* m_beforeQuit = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};
