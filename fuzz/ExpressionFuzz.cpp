// Condition texts: any text evaluates without a subject and without a crash,
// and its blank-free form keeps only the blanks of " > " and is a fixed point.
#include <cstdint>
#include <cstring>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/expression/Condition.h"

using base::global::CRntString;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    // The text ends at the first NUL, as a zero-terminated condition does.
    char* pText = static_cast<char*>(base::mem::MemAlloc(size + 1, 4, base::mem::E_ALLOC_APP));
    FUZZ_CHECK(pText != nullptr);
    if (size != 0) std::memcpy(pText, pData, size);
    pText[size] = '\0';

    EvaluateCondition(pText, nullptr);

    CRntString normal;
    NormalizeConditionText(pText, normal);
    const char* p = normal.CStr();
    const size_t uLength = std::strlen(p);
    FUZZ_CHECK(uLength == size_t(normal.GetLength()));
    for (size_t i = 0; i < uLength; ++i) {
        if (p[i] != ' ') continue;
        // Every blank belongs to a " > ".
        const bool bBefore = i + 2 < uLength && p[i + 1] == '>' && p[i + 2] == ' ';
        const bool bAfter = i >= 2 && p[i - 1] == '>' && p[i - 2] == ' ';
        FUZZ_CHECK(bBefore || bAfter);
    }
    CRntString again;
    NormalizeConditionText(p, again);
    FUZZ_CHECK(again == normal);
    EvaluateCondition(p, nullptr);

    base::mem::MemFree(pText);
    return 0;
}
