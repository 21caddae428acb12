#pragma once

#include "IntentModes.h"

#include <QString>
#include <QVariantMap>

// An intent to perform, as a value: its type name, its parameters and the
// modes its type declares. A widget's buttons carry one; the host performs
// it where the modes say.
struct IntentValue {
    QString type;
    QVariantMap parameters;
    IntentModes modes;

    IntentValue() = default;
    IntentValue(QString typeName, QVariantMap values, IntentModes declared = {})
        : type(std::move(typeName)), parameters(std::move(values)), modes(declared)
    {
    }

    friend bool operator==(const IntentValue&, const IntentValue&) = default;
};
