#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

// Whether the desktop wants dark or light: the XDG desktop portal's
// org.freedesktop.appearance color-scheme, followed live through its
// SettingChanged signal; the platform palette when no portal answers or it
// states no preference.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    // Asks the portal on `bus` (the session bus in the programs, a private
    // one in tests) once, waiting for its answer at most a second.
    explicit DesktopColorScheme(const QDBusConnection& bus, QObject* parent = nullptr);
    // The session bus, or none when DBUS_SESSION_BUS_ADDRESS is "disabled:".
    [[nodiscard]] static QDBusConnection sessionBus();

    [[nodiscard]] bool isDark() const { return m_dark; }
    // What the portal said: 0 no preference, 1 dark, 2 light; -1 when no
    // portal answered.
    [[nodiscard]] int portalValue() const { return m_portalValue; }

    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
    static constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* schemeKey = "color-scheme";

Q_SIGNALS:
    void changed(bool dark);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    [[nodiscard]] int readPortal();
    void apply(int portalValue);

    QDBusConnection m_bus;
    bool m_paletteDark = false;
    int m_portalValue = -1;
    bool m_dark = false;
};
