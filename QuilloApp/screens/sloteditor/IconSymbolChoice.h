#pragma once

#include <QList>
#include <QString>

// One of the simple icons a slot can use instead of a picture. Its identity
// is the symbol.
struct IconSymbolChoice {
    QString title; // what a screen reader says
    QString symbol;

    [[nodiscard]] QString id() const { return symbol; }

    // The 24 simple icons the slot editor offers, in the order shown.
    [[nodiscard]] static const QList<IconSymbolChoice>& simpleIcons();

    friend bool operator==(const IconSymbolChoice&, const IconSymbolChoice&) = default;
};
