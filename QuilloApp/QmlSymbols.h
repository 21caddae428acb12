#pragma once

#include "SymbolTable.h"

#include <QObject>
#include <QString>

// The symbol table as the Qt Quick views see it ("Symbols" in QML).
class QmlSymbols : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QString fontFamily() const;
    Q_INVOKABLE QString ligature(const QString& symbolName) const;
};
