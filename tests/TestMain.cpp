#include "TestApplication.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs offscreen, in UTC and the C locale, so that nothing
// depends on the machine or a display; it and every program it starts have
// no session bus. With none, Qt's accessibility bridge has libdbus fork to
// start one; under the sanitizers that child can hang while other threads
// are busy (their allocator is not fork-safe), and so does the program that
// waits for it.
int main(int argc, char** argv)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Tests without an environment of their own never reach the person's files either.
    const QTemporaryDir session;
    usePrivateDirectories(session.path());
    // A screen that holds the phone-sized windows whole (the default one is
    // 800 × 600); programs the tests start inherit it.
    const QString screens = session.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024, )"
                   R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale::c());
    const std::unique_ptr<QGuiApplication> app = createTestApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
