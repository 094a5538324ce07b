// Game-text conversions: any bytes, read as a game text, as UTF-8 and as
// UTF-16, give results that stay inside their buffers, end at their length
// and hold no 0 before it; small buffers cut them at a whole character.
#include <cstdint>
#include <cstring>

#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "services/input/text/GameText.h"

namespace {

void CheckBytes(const char* pOut, size_t uLength, size_t uSize) {
    FUZZ_CHECK(uSize == 0 || uLength < uSize);
    if (uSize != 0) FUZZ_CHECK(std::strlen(pOut) == uLength);
}

void CheckUnits(const char16_t* pOut, size_t uLength, size_t uUnits) {
    FUZZ_CHECK(uLength < uUnits);
    for (size_t i = 0; i < uLength; ++i) FUZZ_CHECK(pOut[i] != 0);
    FUZZ_CHECK(pOut[uLength] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    // The text ends at the first NUL, as a zero-terminated text does.
    char* pText = static_cast<char*>(base::mem::MemAlloc(size + 2, 4, base::mem::E_ALLOC_APP));
    FUZZ_CHECK(pText != nullptr);
    if (size != 0) std::memcpy(pText, pData, size);
    pText[size] = '\0';
    pText[size + 1] = '\0';
    // The first byte picks a small output size, so cuts are reached too.
    const size_t uSmall = size != 0 ? pData[0] % 16 : 0;

    for (const size_t uSize : {kGameTextBufferSize, uSmall}) {
        char aOut[kGameTextBufferSize];
        CheckBytes(aOut, GameTextToUtf8(pText, aOut, uSize), uSize);
        CheckBytes(aOut, Utf8ToGameText(pText, aOut, uSize), uSize);
        if (uSize == 0) continue;
        char16_t aWide[kGameTextBufferSize];
        const size_t uWide = GameTextToWide(pText, aWide, uSize);
        CheckUnits(aWide, uWide, uSize);
        CheckBytes(aOut, WideToGameText(aWide, aOut, uSize), uSize);
    }

    // The input as UTF-16 units (pairs of bytes, little-endian).
    const size_t uUnits = size / 2 < kGameTextBufferSize ? size / 2 : kGameTextBufferSize - 1;
    char16_t aUnits[kGameTextBufferSize];
    for (size_t i = 0; i < uUnits; ++i)
        aUnits[i] = static_cast<char16_t>(pData[2 * i] | (static_cast<unsigned>(pData[2 * i + 1]) << 8));
    aUnits[uUnits] = 0;
    char aGame[kGameTextBufferSize];
    const size_t uGame = WideToGameText(aUnits, aGame, sizeof(aGame));
    CheckBytes(aGame, uGame, sizeof(aGame));
    char16_t aBack[kGameTextBufferSize];
    CheckUnits(aBack, GameTextToWide(aGame, aBack, kGameTextBufferSize), kGameTextBufferSize);

    base::mem::MemFree(pText);
    return 0;
}
