// The version text.
#include "app/game/VersionText.h"

#include <cstdio>

void FormatVersionText(char cLetter, int32_t iMajor, int32_t iMinor, int32_t iBuild, char* pOut, size_t uSize) {
    if (pOut == nullptr || uSize == 0) return;
    // The suffix is empty in every build.
    const char* szSuffix = "";
    if (cLetter == ' ' || cLetter == '\0') std::snprintf(pOut, uSize, "v%i.%i.%i%s", iMajor, iMinor, iBuild, szSuffix);
    else std::snprintf(pOut, uSize, "v%c%i.%i.%i%s", cLetter, iMajor, iMinor, iBuild, szSuffix);
}
