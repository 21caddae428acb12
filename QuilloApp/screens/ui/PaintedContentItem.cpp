/*
 * Stores a content tree and a colour scheme, asks for a repaint when either is set, and lays the
 * tree out afresh in each paint().
 */
#include "PaintedContentItem.h"

#include "ContentLayout.h"

#include <QPainter>
#include <QQuickWindow>

PaintedContentItem::PaintedContentItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PaintedContentItem::setContent(const ContentTree& content)
{
    // Not compared with the old tree, so setting an equal one still signals and repaints.
    m_content = content;
    Q_EMIT contentChanged();
    update();
}

void PaintedContentItem::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
    update();
}

void PaintedContentItem::paint(QPainter* painter)
{
    Content::Environment environment;
    // An item outside a window has no pixel ratio to ask for, so 1 is used.
    environment.displayScale = window() ? window()->effectiveDevicePixelRatio() : 1;
    environment.colorScheme = m_dark ? Content::ColorScheme::dark : Content::ColorScheme::light;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    ContentLayout(m_content.node, size(), environment).paint(*painter);
}
