#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A slider of the folder editor's appearance section as the folder's stored
// value shows on it: the value is the field brought into the slider's range,
// the text is what the row reads.
struct AppearanceSlider {
    Q_GADGET
    QML_VALUE_TYPE(appearanceSlider)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(double value MEMBER value CONSTANT)
    Q_PROPERTY(QString valueText MEMBER valueText CONSTANT)
    Q_PROPERTY(double from MEMBER from CONSTANT)
    Q_PROPERTY(double to MEMBER to CONSTANT)
    Q_PROPERTY(double step MEMBER step CONSTANT)
    Q_PROPERTY(double shownPerUnit MEMBER shownPerUnit CONSTANT)

public:
    QString title;
    double value = 0;
    QString valueText;
    double from = 0;
    double to = 0;
    double step = 0;
    // The number the row shows per stored unit: 100 for a percentage.
    double shownPerUnit = 1;
};
