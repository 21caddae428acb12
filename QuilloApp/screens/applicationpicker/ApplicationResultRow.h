#pragma once

#include "ApplicationCell.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One line of the results list: up to a line's worth of cells, under their
// section's heading when it is the section's first line.
struct ApplicationResultRow {
    Q_GADGET
    QML_VALUE_TYPE(applicationResultRow)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(int gap MEMBER gap CONSTANT)
    Q_PROPERTY(int first MEMBER first CONSTANT)
    Q_PROPERTY(QList<ApplicationCell> entries MEMBER entries CONSTANT)

public:
    QString title; // empty but on a section's first line
    int gap = 0;   // the space above a section after the first
    int first = 0; // the index of the first cell within its section
    QList<ApplicationCell> entries;

    friend bool operator==(const ApplicationResultRow&, const ApplicationResultRow&) = default;
};
