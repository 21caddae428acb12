#pragma once

#include "Content.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

// A content tree laid out in a size: what it draws where, which buttons are
// where, and what a screen reader finds. Readers and environment changes are
// resolved once, here. Positions are in points from the top-left corner.
class ContentLayout {
public:
    // One drawn primitive, in painting order.
    struct Item {
        enum class Kind { shape, image, symbol, text };
        Kind kind;
        QRectF rect;
        QString text;         // the text, or the symbol's name
        double pointSize = 0; // of text (after shrinking) and symbols
        QColor color;         // fill or foreground, resolved; invalid for images
        bool dashed = false;  // a shape's stroke
    };
    struct ButtonArea {
        QRectF rect;
        IntentValue intent;
    };
    struct AccessibilityElement {
        QRectF rect;
        QString label;
        bool isButton = false;
    };

    ContentLayout(const Content::Node& root, QSizeF size, const Content::Environment& environment);

    [[nodiscard]] QSizeF size() const { return m_size; }
    [[nodiscard]] const QList<Item>& items() const { return m_items; }
    [[nodiscard]] const QList<ButtonArea>& buttons() const { return m_buttons; }
    [[nodiscard]] const QList<AccessibilityElement>& accessibilityElements() const { return m_accessibility; }

    // The intent of the innermost button under the point, if any.
    [[nodiscard]] std::optional<IntentValue> hitTest(QPointF point) const;

    // Where this layout and `other` draw differently (in points): both rects
    // of each drawn leaf that changed, in painting order; none when they
    // draw alike; nothing when their trees draw different numbers of leaves.
    [[nodiscard]] std::optional<QList<QRectF>> changedAreas(const ContentLayout& other) const;

    // Paints in points on a painter already scaled to the device.
    void paint(QPainter& painter) const;
    // Only what may cover part of `area` (in points), as `paint` draws it
    // there.
    void paint(QPainter& painter, const QRectF& area) const;
    // Only the text and the symbols, as `paint` draws them; with `area`,
    // only those that may cover part of it.
    void paintGlyphs(QPainter& painter, const std::optional<QRectF>& area = std::nullopt) const;
    // A transparent picture of size × displayScale pixels, with that device
    // pixel ratio.
    [[nodiscard]] QImage render() const;

private:
    struct Laid; // the laid-out tree
    QSizeF m_size;
    Content::Environment m_environment;
    std::shared_ptr<const Laid> m_root;
    QList<Item> m_items;
    QList<ButtonArea> m_buttons;
    QList<AccessibilityElement> m_accessibility;
};
