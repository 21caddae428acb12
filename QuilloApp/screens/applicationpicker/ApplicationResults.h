#pragma once

#include "ApplicationResultRow.h"
#include "ApplicationSection.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// What one results list shows: its sections, laid out in lines of as many
// cells as fit.
struct ApplicationResults {
    Q_GADGET
    QML_VALUE_TYPE(applicationResults)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    QList<ApplicationSection> sections;

    [[nodiscard]] bool isEmpty() const;
    // Each section's cells in lines of `columns` (at least one).
    Q_INVOKABLE QList<ApplicationResultRow> rows(int columns) const;

    friend bool operator==(const ApplicationResults&, const ApplicationResults&) = default;
};
