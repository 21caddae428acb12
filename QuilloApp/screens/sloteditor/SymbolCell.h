#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One cell of the slot editor's grid of simple icons, as the view reads it.
struct SymbolCell {
    Q_GADGET
    QML_VALUE_TYPE(symbolCell)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString title; // what a screen reader says
    QString symbol;
    bool selected = false;

    friend bool operator==(const SymbolCell&, const SymbolCell&) = default;
};
