/*
 * Picks a light or dark application palette to match the desktop's scheme. follow applies one at
 * once and again on each change, and palette returns the platform's own whenever its window colour
 * already has the wanted darkness.
 */
#include "SchemePalette.h"

#include "DesktopColorScheme.h"

#include <QGuiApplication>

namespace SchemePalette {

namespace {

// Lightness runs from 0 to 255, so 128 splits it in the middle; the dark window (30, 30, 32) has
// 31, the plain light one 239.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(30, 30, 32);
    const QColor base(44, 44, 46);
    const QColor text(235, 235, 245);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, base);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::PlaceholderText, QColor(142, 142, 147));
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Highlight, QColor(10, 132, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(100, 170, 255));
        palette.setColor(group, QPalette::Light, QColor(72, 72, 74));
        palette.setColor(group, QPalette::Midlight, QColor(58, 58, 60));
        palette.setColor(group, QPalette::Mid, QColor(44, 44, 46));
        palette.setColor(group, QPalette::Dark, QColor(18, 18, 20));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Disabled controls keep the same backgrounds and differ in their greyer text; roles not set
    // here stay as the default palette has them.
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    palette.setColor(QPalette::Disabled, QPalette::Button, base);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(120, 120, 125));
    return palette;
}

} // namespace

QPalette palette(bool dark, const QPalette& platform)
{
    if (isDark(platform) == dark)
        return platform;
    // Qt's built-in palette is light.
    return dark ? darkPalette() : QPalette(QColor(239, 239, 239));
}

void follow(DesktopColorScheme& scheme)
{
    // Read before setPalette, since afterwards QGuiApplication::palette() returns the palette set
    // here and the platform's own would be lost. The lambda keeps this copy for later changes, and
    // with scheme as context its connection ends when scheme is destroyed.
    const QPalette platform = QGuiApplication::palette();
    QGuiApplication::setPalette(palette(scheme.isDark(), platform));
    QObject::connect(&scheme, &DesktopColorScheme::changed, &scheme,
                     [platform](bool dark) { QGuiApplication::setPalette(palette(dark, platform)); });
}

} // namespace SchemePalette
