#pragma once

#include <QString>

// The system's symbol names, drawn with the Material Icons font: each name
// maps to one of the font's ligatures. A name the table does not know draws
// one neutral glyph, never nothing.
namespace SymbolTable {

inline constexpr const char* fontFamily = "Material Icons";
inline constexpr const char* fallbackLigature = "crop_square";

// The ligature that draws the symbol, or the fallback's.
[[nodiscard]] QString ligature(const QString& symbolName);
[[nodiscard]] bool knows(const QString& symbolName);

} // namespace SymbolTable
