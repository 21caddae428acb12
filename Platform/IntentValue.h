#pragma once

#include <QString>
#include <QVariantMap>

// An intent to perform, as a value: its type name and its parameters. A
// widget's buttons carry one; the host performs it where the type says.
struct IntentValue {
    QString type;
    QVariantMap parameters;

    friend bool operator==(const IntentValue&, const IntentValue&) = default;
};
