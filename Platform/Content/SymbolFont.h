#pragma once

// The files of the symbol font. Its package ships the same font compressed
// (WOFF, WOFF2) beside the plain TrueType file; the compressed ones are
// unpacked at every start (about 6 ms for WOFF2), and Qt takes the last
// one it lists.
namespace SymbolFont {

// Leaves the compressed copies out of this process's fonts, so that the
// TrueType file is the one drawn. Before the first font is used: later it
// changes nothing.
void preferUncompressed();

} // namespace SymbolFont
