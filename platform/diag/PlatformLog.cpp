// Diagnostics of the platform layers.
#include "platform/diag/PlatformLog.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// Sends each log line to one process-wide sink, held as an atomic pointer so that it can be
// swapped while other threads log; null stands for StderrDiag.
std::atomic<TDiagSink> s_pfnSink{nullptr};

void StderrDiag(EDiagLevel eLevel, const char* pChannel, const char* pFormat, va_list args) {
    if (eLevel > EDiagLevel::Warn) return;
    char acLine[1024];
    // Longer lines are cut to 1023 characters.
    std::vsnprintf(acLine, sizeof(acLine), pFormat, args);
    std::fprintf(stderr, "[%s] %s: %s\n", eLevel == EDiagLevel::Error ? "error" : "warn", pChannel, acLine);
}

}  // namespace

void Diag(EDiagLevel eLevel, const char* pChannel, const char* pFormat, ...) {
    if (pFormat == nullptr) return;
    // Loaded once, so the null check and the call see the same sink.
    TDiagSink pfnSink = s_pfnSink.load();
    va_list args;
    va_start(args, pFormat);
    (pfnSink != nullptr ? pfnSink : &StderrDiag)(eLevel, pChannel != nullptr ? pChannel : "", pFormat, args);
    va_end(args);
}

TDiagSink SetDiagSink(TDiagSink pfnSink) { return s_pfnSink.exchange(pfnSink); }

}  // namespace platform
