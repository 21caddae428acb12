/*
 * Forwards QML's font family and ligature lookups to the shared SymbolTable.
 */
#include "QmlSymbols.h"

QString QmlSymbols::fontFamily() const
{
    return QString::fromLatin1(SymbolTable::fontFamily);
}

QString QmlSymbols::ligature(const QString& symbolName) const
{
    return SymbolTable::ligature(symbolName);
}
