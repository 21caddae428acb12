#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One App Store region a search can ask in.
struct StoreCountry {
    Q_GADGET
    QML_VALUE_TYPE(storeCountry)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)

public:
    QString title;
    QString value; // the store's country code

    friend bool operator==(const StoreCountry&, const StoreCountry&) = default;
};
