#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs offscreen, in UTC and the C locale, so that nothing
// depends on the machine or a display.
int main(int argc, char** argv)
{
    // A screen that holds the phone-sized windows whole (the default one is
    // 800 × 600); programs the tests start inherit it.
    QTemporaryDir screens;
    const QString configuration = screens.filePath(QStringLiteral("screens.json"));
    QFile file(configuration);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024, )"
                   R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration.toLocal8Bit());
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale::c());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
