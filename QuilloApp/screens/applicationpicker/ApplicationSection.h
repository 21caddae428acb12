#pragma once

#include "ApplicationCell.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Results under one heading; an empty title shows no heading.
struct ApplicationSection {
    Q_GADGET
    QML_VALUE_TYPE(applicationSection)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QList<ApplicationCell> entries MEMBER entries CONSTANT)

public:
    QString title;
    QList<ApplicationCell> entries;

    friend bool operator==(const ApplicationSection&, const ApplicationSection&) = default;
};
