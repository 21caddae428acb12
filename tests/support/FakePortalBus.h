#pragma once

#include "ProcessSession.h"

#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QThread>

#include <memory>

// A session bus of the test's own on which a fake desktop portal is served
// from a thread of its own, as another process would serve it, so that a
// client's waiting call is answered.
class FakePortalBus {
public:
    FakePortalBus(const FakePortalBus&) = delete;
    FakePortalBus& operator=(const FakePortalBus&) = delete;
    FakePortalBus() = default;
    ~FakePortalBus() { stop(); }

    // Starts the bus and the portal's thread; false when the bus did not start.
    [[nodiscard]] bool start()
    {
        m_daemon = startSessionBus(QProcessEnvironment::systemEnvironment(), &m_address);
        if (!m_daemon)
            return false;
        m_thread.start();
        return true;
    }
    void stop()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_thread.quit();
        m_thread.wait();
    }

    // Moves `portal` to the portal's thread and serves it as `service` at `path`.
    [[nodiscard]] bool serve(QObject& portal, const QString& service, const QString& path)
    {
        portal.moveToThread(&m_thread);
        QDBusConnection bus = portalConnection();
        return bus.registerService(service) && bus.registerObject(path, &portal, QDBusConnection::ExportAllSlots);
    }

    // The portal's side, to send its signals from.
    [[nodiscard]] QDBusConnection portalConnection() const
    {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
    }
    // The side of the code under test.
    [[nodiscard]] QDBusConnection client() const
    {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
    }

private:
    std::unique_ptr<ProcessSession> m_daemon;
    QString m_address;
    QThread m_thread;
};
