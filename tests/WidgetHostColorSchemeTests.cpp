/*
 * Checks that DesktopColorScheme takes light or dark from the portal's setting, from an older
 * portal's Read call, or from the platform's palette when there is no answer. Each test starts a
 * private bus, puts a portal object on it where one is needed, and only then makes the
 * DesktopColorScheme that asks it. The last test joins the whole chain: a signal on the bus
 * changes the scheme, which repaints a widget of a running host and a Qt Quick window.
 */
#include "DesktopColorScheme.h"
#include "FakePortalBus.h"
#include "PlacementStore.h"
#include "SchemePalette.h"
#include "TestEnvironment.h"
#include "WidgetAppearance.h"
#include "WidgetHostApplication.h"
#include "WidgetWindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <atomic>

// The desktop's colour scheme from a fake XDG desktop portal of the test's
// own, on a private session bus.

namespace {

const QString path = QLatin1String(DesktopColorScheme::portalPath);
const QString interface = QLatin1String(DesktopColorScheme::settingsInterface);

// The portal's Settings interface; an old portal answers only Read, whose
// answer is wrapped twice.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<uint> scheme = 0;

public Q_SLOTS:
    // ReadOne already returns a variant, and this puts it inside another, so the caller has to
    // unwrap twice to reach the number.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        return QDBusVariant(QVariant::fromValue(ReadOne(group, key)));
    }
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        if (group == QLatin1String(DesktopColorScheme::appearanceNamespace) &&
            key == QLatin1String(DesktopColorScheme::schemeKey))
            return QDBusVariant(QVariant::fromValue(scheme.load()));
        return QDBusVariant(QString());
    }
};

// It has no ReadOne slot, so that call fails on the bus and the client has to turn to Read. The
// answers come from a FakePortal that is itself not served.
class OldPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    FakePortal answers;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key) { return answers.Read(group, key); }
};

class PortalBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // bus.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_FAIL() << "dbus-daemon is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(m_bus.start());
    }
    void TearDown() override { m_bus.stop(); }

    void serve(QObject& portal)
    {
        ASSERT_TRUE(m_bus.serve(portal, QLatin1String(DesktopColorScheme::portalService), path));
    }
    void announce(uint scheme)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
        // The signal carries namespace, key and value. The value is wrapped in a QDBusVariant so
        // that it travels as a D-Bus variant and not as a bare number.
        signal << QLatin1String(DesktopColorScheme::appearanceNamespace) << QLatin1String(DesktopColorScheme::schemeKey)
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        ASSERT_TRUE(m_bus.portalConnection().send(signal));
    }
    [[nodiscard]] QDBusConnection client() const { return m_bus.client(); }

    FakePortalBus m_bus;
};

struct Answer {
    const char* name;
    uint scheme;
    bool dark;
};

class PortalAnswer : public PortalBus, public ::testing::WithParamInterface<Answer> {};

} // namespace

TEST_P(PortalAnswer, DecidesTheScheme)
{
    FakePortal portal;
    portal.scheme = GetParam().scheme;
    serve(portal);

    const DesktopColorScheme scheme(client());

    // portalValue is the number as the portal gave it; isDark is the decision made from it. For 0,
    // no preference, that decision falls to the light palette of the test platform.
    EXPECT_EQ(scheme.portalValue(), int(GetParam().scheme));
    EXPECT_EQ(scheme.isDark(), GetParam().dark);
}

// The offscreen platform's palette is light.
INSTANTIATE_TEST_SUITE_P(WidgetHostColorScheme, PortalAnswer,
                         ::testing::Values(Answer{"dark", 1, true}, Answer{"light", 2, false},
                                           Answer{"noPreference", 0, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PortalBus, AnOldPortalIsReadThroughRead)
{
    OldPortal portal;
    portal.answers.scheme = 1;
    serve(portal);

    EXPECT_TRUE(DesktopColorScheme(client()).isDark());
}

TEST_F(PortalBus, WithoutAPortalThePlatformPaletteDecides)
{
    const DesktopColorScheme scheme(client());

    // -1 means no portal answered, which keeps it apart from a portal that answers 0.
    EXPECT_EQ(scheme.portalValue(), -1);
    EXPECT_FALSE(scheme.isDark());
    // Nothing has connected under this name, so Qt gives back a connection that is not open.
    EXPECT_FALSE(DesktopColorScheme(QDBusConnection(QStringLiteral("none"))).isDark());
}

TEST_F(PortalBus, TurningTheDesktopDarkRepaintsTheWidgetsAndTheAppWithoutARestart)
{
    const TestEnvironment environment;
    FakePortal portal;
    portal.scheme = 2;
    serve(portal);
    DesktopColorScheme scheme(client());
    // SchemePalette changes the palette of the whole application, so the old one is kept and set
    // again at the end for the tests that follow.
    const QPalette before = QGuiApplication::palette();
    SchemePalette::follow(scheme);

    const PlacedWidget widget{QStringLiteral("W"),
                              QStringLiteral("FakeWidget27"),
                              WidgetKit::WidgetFamily::systemSmall,
                              {100, 100},
                              {},
                              {},
                              true,
                              {}};
    // Written before the host is made, which is given the same path to read its widgets from.
    ASSERT_TRUE(PlacementStore(PlacementStore::defaultPath()).save({widget}));
    QString error;
    auto host = WidgetHostApplication::fromPlugin(QStringLiteral(FAKE_WIDGET_PLUGIN), environment.bundlePath(),
                                                  PlacementStore::defaultPath(), &error);
    ASSERT_TRUE(host) << error.toStdString();
    QObject::connect(&scheme, &DesktopColorScheme::changed, host.get(), [&host](bool dark) {
        host->setColorScheme(dark ? Content::ColorScheme::dark : Content::ColorScheme::light);
    });
    // Made before start(), so that a signal sent early is counted too.
    QSignalSpy current(host.get(), &WidgetHostApplication::allWidgetsCurrent);
    host->start();
    ASSERT_TRUE(current.wait(10000));
    WidgetWindow* window = host->window(QStringLiteral("W"));
    // Reads the pixel back from the screen, so the check is on what is shown and not on the scheme
    // the host was told.
    const auto background = [&] { return window->screen()->grabWindow(window->winId()).toImage().pixelColor(3, 100); };
    QQuickView app;
    // The %0A is the line break between the import and the Pane. A Pane fills itself with a
    // palette colour, so one pixel of it follows the application's palette.
    app.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick.Controls%0APane { width: 40; height: 40 }")));
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    const auto appWindowColour = [&] { return app.grabWindow().pixelColor(20, 20); };
    // Both start light, so the dark colours checked later can only come from the change.
    ASSERT_EQ(background(), WidgetAppearance::backgroundColor(Content::ColorScheme::light));
    ASSERT_GT(appWindowColour().lightness(), 128);

    QSignalSpy changed(&scheme, &DesktopColorScheme::changed);
    // The portal object still holds 2. The scheme turns dark through the value in the signal, not
    // through asking again.
    announce(1);

    ASSERT_TRUE(changed.wait(10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return background() == WidgetAppearance::backgroundColor(Content::ColorScheme::dark); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return appWindowColour().lightness() < 128; }, 10000));
    QGuiApplication::setPalette(before);
}

#include "WidgetHostColorSchemeTests.moc"
