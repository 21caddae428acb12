#include "WidgetAppearance.h"

#include "ContentLayout.h"
#include "TextShadow.h"

#include <QPainter>
#include <QtMath>

#include <cmath>

namespace WidgetAppearance {

namespace {
QSet<QString> transparentKinds;
} // namespace

bool drawsBackground(const PlacedWidget& widget)
{
    // A kind missing from the set keeps its background, so until the set is filled every widget
    // has one.
    return !transparentKinds.contains(widget.kind);
}

void setTransparentKinds(const QSet<QString>& kinds)
{
    transparentKinds = kinds;
}

QColor backgroundColor(Content::ColorScheme scheme)
{
    return scheme == Content::ColorScheme::dark ? QColor(28, 28, 30) : QColor(255, 255, 255);
}

namespace {

// The relative luminance of an sRGB colour (WCAG 2).
double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

} // namespace

Content::ColorScheme schemeOn(const QImage& wallpaper, Content::ColorScheme desktop)
{
    if (wallpaper.isNull())
        return desktop;
    // Above this luminance black text stands out more than white does.
    constexpr double evenContrast = 0.179;
    const QImage pixels = wallpaper.convertToFormat(QImage::Format_RGB32);
    // One pixel in a few is plenty for an average.
    constexpr int step = 4;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < pixels.height(); y += step) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); x += step, ++count)
            sum += luminance(row[x]);
    }
    return count > 0 && sum / count < evenContrast ? Content::ColorScheme::dark : Content::ColorScheme::light;
}

Content::Environment environment(WidgetKit::WidgetFamily family, double displayScale, Content::ColorScheme scheme)
{
    Content::Environment result;
    result.displayScale = displayScale;
    result.colorScheme = scheme;
    result.widgetFamily = family;
    return result;
}

void paintBackground(QPainter& painter, QSizeF size, Content::ColorScheme scheme)
{
    // Drawn as a content shape, so its corners are the same continuous
    // curve as every other rounded rectangle the widgets show.
    const Content::Node shape = Content::Shape{cornerRadius, Content::Style::fixed(backgroundColor(scheme)), {}};
    ContentLayout(shape, size, Content::Environment{}).paint(painter);
}

void paint(QPainter& painter, const ContentLayout& layout, Content::ColorScheme scheme, bool withBackground,
           bool textShadow)
{
    if (withBackground)
        paintBackground(painter, layout.size(), scheme);
    else if (textShadow) {
        painter.save();
        // The shadow has one pixel a point, so a scaled painter stretches it and needs smoothing;
        // save and restore keep the hint from reaching the content's drawing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(), layout.size()), TextShadow::shadow(layout));
        painter.restore();
    }
    layout.paint(painter);
}

std::optional<QRect> changedArea(const ContentLayout& before, const ContentLayout& after)
{
    // A leaf's ink, its shadow's blur and the blend of the scaled shadow.
    constexpr double reach = 8;
    if (before.size() != after.size())
        return std::nullopt;
    const std::optional<QList<QRectF>> areas = after.changedAreas(before);
    if (!areas)
        return std::nullopt;
    QRectF changed;
    for (const QRectF& area : *areas)
        changed |= area.adjusted(-reach, -reach, reach, reach);
    if (changed.isEmpty())
        return QRect();
    return changed.toAlignedRect() & QRectF(QPointF(), after.size()).toAlignedRect();
}

QImage picturePart(const ContentLayout& layout, double displayScale, Content::ColorScheme scheme, bool withBackground,
                   bool textShadow, const QRect& pixels)
{
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF area(QRectF(pixels).topLeft() / displayScale, QRectF(pixels).size() / displayScale);
    {
        // Shifted by whole pixels, so that everything lands on the pixels
        // it has in the whole picture.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-pixels.topLeft());
        painter.scale(displayScale, displayScale);
        if (withBackground)
            paintBackground(painter, layout.size(), scheme);
        else if (textShadow) {
            // One point more: the scaled shadow's pixels blend with their neighbours.
            const QRect within = area.toAlignedRect().adjusted(-1, -1, 1, 1);
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(within), TextShadow::shadow(layout, within));
            painter.restore();
        }
        layout.paint(painter, area);
    }
    image.setDevicePixelRatio(displayScale);
    return image;
}

QImage picture(const ContentLayout& layout, double displayScale, Content::ColorScheme scheme, bool withBackground,
               bool textShadow)
{
    // Rounded up so that no fraction of a pixel is cut off: 155 points at 1.25 make 193.75, hence
    // 194 pixels.
    const QSize pixels(qCeil(layout.size().width() * displayScale), qCeil(layout.size().height() * displayScale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Scaled by hand, with the ratio set only afterwards: the content's
        // cached sprites are placed in device pixels of an unscaled device.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(displayScale, displayScale);
        paint(painter, layout, scheme, withBackground, textShadow);
    }
    image.setDevicePixelRatio(displayScale);
    return image;
}

QImage render(const Content::Node& content, WidgetKit::WidgetFamily family, double displayScale,
              Content::ColorScheme scheme, bool withBackground)
{
    const ContentLayout layout(content, WidgetKit::displaySize(family), environment(family, displayScale, scheme));
    return picture(layout, displayScale, scheme, withBackground);
}

} // namespace WidgetAppearance
