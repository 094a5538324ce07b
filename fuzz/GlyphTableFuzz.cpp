// Glyph tables: a file is taken only when it holds its six sections (28 bytes),
// each section then lies inside it; a table added again under the name in
// other letter case replaces the first, and a refused file leaves none.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/SymbolFilesFuzzCommon.h"
#include "gui/widgets/SymbolTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 16) return 0;
    if (!fuzz::PutSymbolFile("gui/Fuzz.glyphs", pData, size)) return 0;
    GUI::CSymbolTable table(base::global::CRntString("NoSuchTable"));
    const bool bTaken = table.AddGlyphTable("Pad", "gui/Fuzz.glyphs", "first");
    FUZZ_CHECK(bTaken == (size >= GUI::CSymbolTable::SGlyphTable::kMinimumSize));
    FUZZ_CHECK(table.GetGlyphTableCount() == (bTaken ? 1u : 0u));
    const bool bAgain = table.AddGlyphTable("PAD", "gui/Fuzz.glyphs", "second");
    FUZZ_CHECK(bAgain == bTaken);
    const GUI::CSymbolTable::SGlyphTable* pTable = table.FindGlyphTable("pad");
    FUZZ_CHECK((pTable != nullptr) == bTaken);
    if (pTable == nullptr) return 0;
    FUZZ_CHECK(table.GetGlyphTableCount() == 1u);
    FUZZ_CHECK(pTable->m_sText == base::global::CRntString("second"));
    const uint8_t* pStart = pTable->m_file.GetData();
    for (uint32_t i = 0; i < GUI::CSymbolTable::SGlyphTable::kSections; ++i) {
        const uint8_t* pSection = pTable->GetSection(i);
        FUZZ_CHECK(pSection >= pStart && pSection + 4 <= pStart + size);
    }
    return 0;
}
