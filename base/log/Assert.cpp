// Failure paths of PROJECT_ASSERT and PROJECT_GUARD.
#include "base/log/Assert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/log/Log.h"

namespace base::log {

// Turns failed checks into log lines. The two contract failures write at error level and abort,
// while a failed guard writes one warning per site and returns to its caller.
void AssertFailed(const char* pCondition, const char* pFile, int iLine, const char* pFunction) {
    SetSink(nullptr);  // the line must be seen, whatever sink a test installed
    Write(ELevel::Error, "assert", "%s:%d: %s: assertion '%s' failed", pFile, iLine, pFunction, pCondition);
    std::abort();
}

void AssertFailedMsg(const char* pCondition, const char* pFile, int iLine, const char* pFunction, const char* pFormat,
                     ...) {
    // A message of more than 511 characters is cut to fit.
    char acMessage[512];
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(acMessage, sizeof(acMessage), pFormat, args);
    va_end(args);
    SetSink(nullptr);
    Write(ELevel::Error, "assert", "%s:%d: %s: assertion '%s' failed: %s", pFile, iLine, pFunction, pCondition,
          acMessage);
    std::abort();
}

void ReportGuard(std::atomic<bool>& bReported, const char* pChannel, const char* pCondition, const char* pFile,
                 int iLine) {
    // exchange hands back the old flag, so when several threads fail at one site together exactly
    // one sees false and logs. Relaxed order is enough because the flag guards no other data.
    if (bReported.exchange(true, std::memory_order_relaxed)) return;
    Write(ELevel::Warn, pChannel, "%s:%d: '%s' does not hold; skipped (reported once)", pFile, iLine, pCondition);
}

}  // namespace base::log
