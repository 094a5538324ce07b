// The readable sources of the GUI's symbol files and their writers to the exact
// little-endian bytes: a symbol table's "gui/symbols/<name>.uct" and a glyph
// table. The game reads only their heads (the two codes, the six section
// offsets); what follows is written as the source gives it.
//
// Symbol-table source lines (words split at blanks; "#" starts a comment):
//   uct                        the first line
//   codes <first> <last>       the first and last code, 16 bits each (decimal or "0x" hex)
//   bytes <b> ...              bytes after the codes (0 to 255, decimal or "0x" hex)
//   length <n>                 the file cut to, or filled with zeros up to, n bytes
//
// Glyph-table source lines:
//   glyphs                     the first line
//   header <b> ...             the bytes of section 0 (8 at most; zeros after them)
//   field <1..5> <value>       the 32-bit value of section 1 to 5 (at 8, 12, 16, 20
//                              and 24; 0 when not given)
//   bytes <b> ...              bytes after the sections
//   length <n>                 as above
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::gui {

// Parses a symbol-table source and writes its ".uct" bytes; false with "line N: ..." in *pError.
bool WriteSymbolTable(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError);
// Parses a glyph-table source and writes its bytes; false with "line N: ..." in *pError.
bool WriteGlyphTable(const std::string& text, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::gui
