// The entities' quiet debug log.
#include "game/core/entity/EntityLog.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Passes formatted lines to one shared sink, and skips the formatting while none is set.
TEntityLogSink s_pfnSink = nullptr;

}  // namespace

void EntityLog(const char* pFormat, ...) {
    if (s_pfnSink == nullptr || pFormat == nullptr) return;
    // Longer lines are cut to 511 characters; a sink must copy any text it keeps.
    char acLine[512];
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(acLine, sizeof(acLine), pFormat, args);
    va_end(args);
    s_pfnSink(acLine);
}

TEntityLogSink SetEntityLogSink(TEntityLogSink pfnSink) {
    TEntityLogSink pfnOld = s_pfnSink;
    s_pfnSink = pfnSink;
    return pfnOld;
}
