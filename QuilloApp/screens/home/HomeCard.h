#pragma once

#include "ContentTree.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One folder's card on the home screen, as the view reads it.
struct HomeCard {
    Q_GADGET
    QML_VALUE_TYPE(homeCard)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel CONSTANT)
    // The folder drawn as a small widget draws it.
    Q_PROPERTY(ContentTree preview MEMBER preview CONSTANT)

public:
    QString name;
    QString subtitle;
    QString accessibilityLabel;
    ContentTree preview;
};
