#pragma once

#include "ContentTree.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A Qt Quick item that paints a content tree laid out in the item's size,
// at the window's pixel ratio: the app draws slots and folders with the very
// code the widget uses.
class PaintedContentItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaintedContent)
    Q_PROPERTY(ContentTree content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    explicit PaintedContentItem(QQuickItem* parent = nullptr);

    [[nodiscard]] ContentTree content() const { return m_content; }
    void setContent(const ContentTree& content);
    [[nodiscard]] bool dark() const { return m_dark; }
    void setDark(bool dark);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void contentChanged();
    void darkChanged();

private:
    ContentTree m_content;
    bool m_dark = false;
};
