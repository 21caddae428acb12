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

// A desktop of the test's own: an X server (Xvfb) with a real window
// manager (openbox) and the root coloured by hsetroot, and the X tools to
// look at it. Programs it runs get no session bus.
class DesktopSession {
public:
    DesktopSession(const QProcessEnvironment& base, QColor root);

    // False when a part could not start; `failure` says which.
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] const QProcessEnvironment& environment() const { return m_environment; }
    [[nodiscard]] QColor root() const { return m_root; }

    // Runs an X tool to its end; its standard output.
    [[nodiscard]] QByteArray run(const QString& program, const QStringList& arguments) const;
    // The window manager's client windows, bottom first, with their places.
    struct Client {
        QString id;
        QString name;
        QRect geometry;
    };
    [[nodiscard]] QList<Client> clientsBottomFirst() const;
    // One property of a window as xprop prints it.
    [[nodiscard]] QString property(const QString& window, const QString& name) const;
    [[nodiscard]] QImage screenshot() const;

    // The programs whose presence the tests need.
    [[nodiscard]] static QString missingProgram();

private:
    QProcessEnvironment m_environment;
    QColor m_root;
    std::unique_ptr<ProcessSession> m_x;
    std::unique_ptr<ProcessSession> m_windowManager;
    bool m_ready = false;
    QString m_failure;
};

// Whether `condition` holds within `milliseconds`, asked every few tens.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, int milliseconds = 30000);
