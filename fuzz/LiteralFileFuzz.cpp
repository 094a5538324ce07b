// Literal files: any bytes parse into entries whose keys start with "#" and
// whose fields keep at most 4,095 bytes, and at most 1,024 credit lines.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/flow/literals/LiteralTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 16) return 0;
    CLiteralTable* pTable = CLiteralTable::GetInstance();
    FUZZ_CHECK(pTable != nullptr);
    pTable->Clear();
    pTable->Parse(pData, size);
    for (auto* pElement = pTable->GetEntries().GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const stActorLiteral& literal = pElement->GetValue();
        FUZZ_CHECK(literal.m_sKey.CStr()[0] == '#');
        FUZZ_CHECK(literal.m_sKey.GetLength() <= CLiteralTable::kMaxFieldLength + 1);
        FUZZ_CHECK(literal.m_sText.GetLength() <= CLiteralTable::kMaxFieldLength);
    }
    FUZZ_CHECK(pTable->GetCreditLineCount() <= CLiteralTable::kMaxCreditLines);
    for (int32_t i = 0; i < pTable->GetCreditLineCount(); ++i) FUZZ_CHECK(pTable->GetCreditLine(i) != nullptr);
    pTable->Clear();
    return 0;
}
