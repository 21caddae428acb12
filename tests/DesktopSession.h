#pragma once

#include "ProcessSession.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

// The window managers of the desktops people use, as their X11 sessions run
// them: openbox (LXDE, LXQt), xfwm4 (Xfce), KWin (KDE Plasma), mutter (GNOME).
enum class WindowManager { openbox, xfwm4, kwin, mutter };
[[nodiscard]] const char* windowManagerProgram(WindowManager manager);

// A desktop of the test's own: an X server (Xvfb) of one screen of
// `screen` pixels with a real window manager on two workspaces and the root
// coloured by hsetroot, and the X tools to look at it. Programs it runs get
// no session bus, but for a window manager that needs one: it gets one of
// its own.
class DesktopSession {
public:
    DesktopSession(const QProcessEnvironment& base, QColor root, WindowManager manager = WindowManager::openbox,
                   const QString& screen = QStringLiteral("1280x900x24"));

    // False when a part could not start; `failure` says which.
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] const QProcessEnvironment& environment() const { return m_environment; }
    [[nodiscard]] QColor root() const { return m_root; }

    // Runs an X tool to its end; its standard output.
    [[nodiscard]] QByteArray run(const QString& program, const QStringList& arguments) const;
    // The window manager's client windows, bottom first (in the order they
    // were mapped where it keeps no stacking order yet), with their places.
    struct Client {
        QString id;
        QString name;
        QRect geometry;
    };
    [[nodiscard]] QList<Client> clientsBottomFirst() const;
    // One property of a window as xprop prints it.
    [[nodiscard]] QString property(const QString& window, const QString& name) const;
    [[nodiscard]] QImage screenshot() const;
    // The active window's id ("0x…"), empty when none is.
    [[nodiscard]] QString activeWindow() const;
    // Shows workspace `index` (from 0) and waits until the window manager has.
    [[nodiscard]] bool showWorkspace(int index) const;

    // The programs whose presence the tests need, with the window manager's.
    [[nodiscard]] static QString missingProgram(WindowManager manager = WindowManager::openbox);

private:
    QProcessEnvironment m_environment;
    QColor m_root;
    std::unique_ptr<ProcessSession> m_x;
    std::unique_ptr<ProcessSession> m_bus;
    std::unique_ptr<ProcessSession> m_windowManager;
    bool m_ready = false;
    QString m_failure;
};

// Whether `condition` holds within `milliseconds`, asked every few tens.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, int milliseconds = 30000);
