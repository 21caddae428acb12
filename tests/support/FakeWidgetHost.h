#pragma once

#include "WidgetCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Stands in for the widget host: listens where the app sends its reload
// requests and keeps what each connection delivered, in the order they came.
class FakeWidgetHost {
public:
    FakeWidgetHost()
    {
        const QString path = WidgetCenter::socketPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QLocalServer::removeServer(path);
        EXPECT_TRUE(m_server.listen(path)) << m_server.errorString().toStdString();
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] { accept(); });
    }

    // Waits until this many requests are in.
    bool waitFor(int count)
    {
        return QTest::qWaitFor([&] { return requests() >= count; }, 10000);
    }

    // Returns once every request sent before it is in. Each sender ends its
    // connection once the line is written and connections are taken in the
    // order they came: when a connection of our own, made now, is in and
    // every one before it has ended, nothing sent earlier is missing.
    void settle()
    {
        QLocalSocket marker;
        marker.connectToServer(m_server.fullServerName());
        ASSERT_TRUE(marker.waitForConnected(10000)) << marker.errorString().toStdString();
        marker.write(markerLine);
        ASSERT_TRUE(marker.waitForBytesWritten(10000));
        const auto isMarker = [](const auto& connection) { return connection->bytes == markerLine; };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto found = std::find_if(m_connections.begin(), m_connections.end(), isMarker);
                return found != m_connections.end() &&
                       std::all_of(m_connections.begin(), found, [](const auto& earlier) { return earlier->ended; });
            },
            10000));
        m_connections.erase(std::find_if(m_connections.begin(), m_connections.end(), isMarker));
    }

    [[nodiscard]] std::vector<QByteArray> received() const
    {
        std::vector<QByteArray> result;
        for (const auto& connection : m_connections)
            result.push_back(connection->bytes);
        return result;
    }
    [[nodiscard]] int requests() const
    {
        int count = 0;
        for (const auto& connection : m_connections)
            count += int(connection->bytes.count(WidgetCenter::reloadMessage));
        return count;
    }

private:
    static constexpr const char* markerLine = "settled\n";

    struct Connection {
        QByteArray bytes;
        bool ended = false;
        std::unique_ptr<QLocalSocket> socket; // last: its end may still report
    };

    void accept()
    {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            auto connection = std::make_unique<Connection>();
            connection->socket.reset(socket);
            socket->setParent(nullptr);
            Connection* raw = connection.get();
            QObject::connect(socket, &QLocalSocket::readyRead, [raw] { raw->bytes += raw->socket->readAll(); });
            QObject::connect(socket, &QLocalSocket::disconnected, [raw] {
                raw->bytes += raw->socket->readAll();
                raw->ended = true;
            });
            raw->bytes += socket->readAll();
            m_connections.push_back(std::move(connection));
        }
    }

    QLocalServer m_server;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
