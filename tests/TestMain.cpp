#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs offscreen, in UTC and the C locale, so that nothing
// depends on the machine or a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale::c());
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
