#pragma once

#include "SymbolTable.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The symbol table as the Qt Quick views see it (the singleton "Symbols").
class QmlSymbols : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QString fontFamily() const;
    Q_INVOKABLE QString ligature(const QString& symbolName) const;
};
