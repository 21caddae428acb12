#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A slot's cell in the folder editor's preview: where it is drawn and what a
// screen reader calls it. The default cell is none: it has no slot.
struct PreviewCell {
    Q_GADGET
    QML_VALUE_TYPE(previewCell)
    Q_PROPERTY(double x READ x CONSTANT)
    Q_PROPERTY(double y READ y CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QRectF rect;
    int index = -1;
    QString label;

    [[nodiscard]] double x() const { return rect.x(); }
    [[nodiscard]] double y() const { return rect.y(); }
    [[nodiscard]] double width() const { return rect.width(); }
    [[nodiscard]] double height() const { return rect.height(); }
};
