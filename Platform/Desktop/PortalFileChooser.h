#pragma once

#include "FileChooser.h"

#include <QDBusConnection>

// The XDG desktop portal's file chooser (org.freedesktop.portal.FileChooser
// on `bus`); `fallback` answers when the bus or the portal is not there.
class PortalFileChooser : public FileChooser {
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    static constexpr const char* interface = "org.freedesktop.portal.FileChooser";

    PortalFileChooser(QDBusConnection bus, FileChooser& fallback);

    void openFile(const Request& request, QObject* context, Completion completion) override;
    void saveFile(const Request& request, QObject* context, Completion completion) override;

private:
    void ask(bool saving, const Request& request, QObject* context, Completion completion);

    QDBusConnection m_bus;
    FileChooser& m_fallback;
    quint64 m_asked = 0;
};
