/*
 * Draws laid-out widget content with either the system's rounded background or a text shadow under
 * it. render() lays out a content tree and passes it to picture(), which makes an image and fills
 * it through paint(); paint() also serves a caller that has its own painter. Which kinds go
 * without a background is kept in one process-wide set, replaced as a whole by
 * setTransparentKinds().
 */
#include "WidgetAppearance.h"

#include "ContentLayout.h"
#include "TextShadow.h"

#include <QPainter>
#include <QtMath>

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
