// Symbol tables (".uct"): any bytes are kept whole; the codes are the first two
// 16-bit values (none under 4 bytes) and the count their difference plus one
// modulo 65536.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/SymbolFilesFuzzCommon.h"
#include "gui/widgets/SymbolTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 16) return 0;
    if (!fuzz::PutSymbolFile("gui/symbols/Fuzz.uct", pData, size)) return 0;
    GUI::CSymbolTable table(base::global::CRntString("Fuzz"));
    if (size == 0) return 0;
    FUZZ_CHECK(table.GetData() != nullptr);
    if (size < 4) {
        FUZZ_CHECK(table.GetFirstCode() == 0 && table.GetCodeCount() == 0);
        return 0;
    }
    const uint16_t uFirst = static_cast<uint16_t>(pData[0] | (pData[1] << 8));
    const uint16_t uLast = static_cast<uint16_t>(pData[2] | (pData[3] << 8));
    FUZZ_CHECK(table.GetFirstCode() == uFirst);
    FUZZ_CHECK(table.GetCodeCount() == static_cast<uint16_t>(uLast - uFirst + 1));
    // Loaded again over the kept file.
    table.Load("gui/symbols/Fuzz.uct");
    FUZZ_CHECK(table.GetFirstCode() == uFirst);
    return 0;
}
