// The object model's debug log.
#include "game/core/types/TypesLog.h"

#include <cstdarg>
#include <cstdio>

namespace {
TTypesLogSink g_pfnTypesLogSink = nullptr;
}

void TypesLog(const char* pFormat, ...) {
    TTypesLogSink pfnSink = g_pfnTypesLogSink;
    if (pfnSink == nullptr || pFormat == nullptr) return;
    char aLine[512];
    va_list args;
    va_start(args, pFormat);
    // The buffer holds 511 characters and the NUL, so vsnprintf cuts a longer line instead of
    // overrunning it.
    std::vsnprintf(aLine, sizeof(aLine), pFormat, args);
    va_end(args);
    pfnSink(aLine);
}

TTypesLogSink SetTypesLogSink(TTypesLogSink pfnSink) {
    TTypesLogSink pfnOld = g_pfnTypesLogSink;
    // Passing the returned sink back in later restores the earlier one.
    g_pfnTypesLogSink = pfnSink;
    return pfnOld;
}
