#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One application as a result cell shows it.
struct ApplicationCell {
    Q_GADGET
    QML_VALUE_TYPE(applicationCell)
    Q_PROPERTY(QString bundleIdentifier MEMBER bundleIdentifier CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString iconSource MEMBER iconSource CONSTANT)
    Q_PROPERTY(QString storeURL MEMBER storeURL CONSTANT)
    Q_PROPERTY(bool installed MEMBER installed CONSTANT)

public:
    QString bundleIdentifier;
    QString name;
    QString iconSource;     // installed, shipped or remote; empty for none
    QString storeURL;       // empty when there is no store page
    bool installed = false; // a catalog entry installed under its identifier

    friend bool operator==(const ApplicationCell&, const ApplicationCell&) = default;
};
