/*
 * Works out whether the desktop is dark by asking the settings portal over D-Bus once at
 * construction and then listening for its change signal. Both paths turn the portal's variant into
 * a number with schemeOf and end in apply, the one place that sets the state and emits changed.
 * The application palette's darkness, taken at construction, decides when the portal gives no
 * clear answer.
 */
#include "DesktopColorScheme.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr int answerTimeoutMs = 1000;
enum PortalScheme { noPreference = 0, preferDark = 1, preferLight = 2 };

// The portal wraps its answer in one variant (ReadOne) or two (the older Read).
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// A value that is no number counts as no preference, not as a missing portal.
int schemeOf(const QVariant& value)
{
    bool ok = false;
    const uint scheme = unwrapped(value).toUInt(&ok);
    return ok ? int(scheme) : noPreference;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_paletteDark(QGuiApplication::palette().color(QPalette::Window).lightness() < 128)
{
    // The slot's parameter types are looked up by name as the signal is
    // connected: unregistered, the signal would never reach it.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the first read, so a change between the two is not lost. A changed signal
    // emitted by this first apply reaches nobody yet; callers start from isDark().
    if (m_bus.isConnected())
        m_bus.connect(QLatin1String(portalService), QLatin1String(portalPath), QLatin1String(settingsInterface),
                      QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    apply(readPortal());
}

QDBusConnection DesktopColorScheme::sessionBus()
{
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").startsWith(QLatin1String("disabled:")))
        return QDBusConnection(QStringLiteral("none"));
    return QDBusConnection::sessionBus();
}

int DesktopColorScheme::readPortal()
{
    if (!m_bus.isConnected())
        return -1;
    // A timeout returns -1 at once, so a silent portal is not waited for twice.
    for (const char* method : {"ReadOne", "Read"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(portalService), QLatin1String(portalPath),
                                                           QLatin1String(settingsInterface), QLatin1String(method));
        call << QLatin1String(appearanceNamespace) << QLatin1String(schemeKey);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, answerTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return schemeOf(reply.arguments().first());
        // Portals before ReadOne answer only Read; nothing else is worth a second try.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return -1;
    }
    return -1;
}

void DesktopColorScheme::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == QLatin1String(appearanceNamespace) && key == QLatin1String(schemeKey))
        apply(schemeOf(value.variant()));
}

void DesktopColorScheme::apply(int portalValue)
{
    m_portalValue = portalValue;
    // Values other than 1 and 2, including -1, fall back to the palette.
    const bool dark = portalValue == preferDark || (portalValue != preferLight && m_paletteDark);
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT changed(dark);
}
