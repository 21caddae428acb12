#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One tab of the window: its title and its symbol.
struct ContentTab {
    Q_GADGET
    QML_VALUE_TYPE(contentTab)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)

public:
    QString title;
    QString symbol;

    friend bool operator==(const ContentTab&, const ContentTab&) = default;
};
