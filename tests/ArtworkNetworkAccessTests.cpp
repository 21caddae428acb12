/*
 * Checks which artwork URLs a QML Image may load, and that cookies are not kept between requests.
 * The engine takes its network managers from the factory under test, which is pointed at a
 * loopback server acting as both proxy and HTTPS host. The server's list of tunnels shows whether
 * a URL caused a connection at all, so a refused address must fail before any traffic.
 */
#include "ArtworkNetworkAccess.h"
#include "LoopbackHttpsServer.h"

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int waitLimit = 15000; // milliseconds; only reached when something is broken

// Encodes the picture in memory. The buffer writes straight into bytes, so it must be open for
// writing before the save.
QByteArray pngImage()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A QML engine whose network is the factory's, reaching the loopback server
// only through its proxy port, so made-up artwork hosts lead nowhere else.
class ArtworkNetworkAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        factory.trustCertificatesForTesting({LoopbackHttpsServer::certificate()});
        factory.setProxyForTesting(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.proxyPort()));
        engine.setNetworkAccessManagerFactory(&factory);
        // Each answer tries to set a cookie, which gives the last check of the test something to
        // find.
        server.setHandler([](const LoopbackHttpsServer::Request&) {
            return LoopbackHttpsServer::Response{200, pngImage(), {}, {"Set-Cookie: session=1"}};
        });
    }

    // The status an Image reaches for the URL: Ready or Error.
    int imageStatus(const QString& url)
    {
        QQmlComponent component(&engine);
        // With the cache off, an image is fetched anew and not taken from an earlier load.
        component.setData("import QtQuick\nImage { asynchronous: true; cache: false }", QUrl());
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{QStringLiteral("source"), url}}));
        if (!image) {
            // Reports the QML error and returns -1, which is no status of an Image, so the
            // caller's comparison fails too.
            ADD_FAILURE() << component.errorString().toStdString();
            return -1;
        }
        const auto status = [&] { return image->property("status").toInt(); };
        // The value of Image.Loading. Waiting for it to end covers success and failure alike.
        constexpr int loading = 2;
        if (!QTest::qWaitFor([&] { return status() != loading; }, waitLimit))
            ADD_FAILURE() << "still loading";
        return status();
    }

    LoopbackHttpsServer server;
    // Declared before the engine, which uses the factory without owning it, so the engine is
    // destroyed first.
    ArtworkNetworkAccessFactory factory{QStringLiteral(".artwork.test")};
    QQmlEngine engine;
};

// The numeric values of Image.Ready and, below, Image.Error.
constexpr int ready = 1;
constexpr int failed = 3;

} // namespace

TEST_F(ArtworkNetworkAccessTest, LoadsOnlyHttpsArtworkAndKeepsNothing)
{
    struct Case {
        const char* url;
        int status;
        QByteArray tunnel; // empty: no connection may be made
    };
    // The allowed suffix starts with a dot, so the bare domain and "evilartwork.test" do not
    // match, and a host that merely contains the suffix fails as well. Plain HTTP fails even for a
    // matching host.
    const Case cases[] = {
        {"https://is1.artwork.test/a/icon.png", ready, "is1.artwork.test:443"},
        {"https://is2.artwork.test/a/icon.png", ready, "is2.artwork.test:443"},
        {"http://is1.artwork.test/icon.png", failed, {}},
        {"https://artwork.test/icon.png", failed, {}},
        {"https://evilartwork.test/icon.png", failed, {}},
        {"https://is1.artwork.test.evil.test/icon.png", failed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The server's list grows over the whole test, so only the tunnels added after this point
        // belong to the case.
        const qsizetype before = server.tunnels().size();
        EXPECT_EQ(imageStatus(QLatin1String(c.url)), c.status);
        const QList<QByteArray> tunnels = server.tunnels().mid(before);
        EXPECT_EQ(tunnels, c.tunnel.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{c.tunnel});
    }
    // The first answer set a cookie; no later request carries it.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests().last().header("cookie").isEmpty());
}
