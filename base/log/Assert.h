// Contracts and reported guards, the project's two answers to a missing or
// wrong value:
// - PROJECT_ASSERT / PROJECT_ASSERT_MSG for contracts: what the caller or the
//   game's start-up guarantees (a service installed by InitGame, a non-null
//   argument a method documents as required, an index the code itself
//   computed). Active in Debug and sanitizer builds (every build the tests
//   run): a failure logs the file, line, function and condition on the
//   "assert" channel at error level, then aborts.
// - PROJECT_GUARD for what outside data (files, saves, scripts, settings) or a
//   truly optional object may lack: when the condition fails it logs once per
//   site, at warn on the area's channel, with file, line and condition, then
//   returns the given empty answer (nothing for a void function). Active in
//   every build.
// Anything else needs no check: a silent `== nullptr) return` hides a fault.
#pragma once

#include <atomic>

#if !defined(NDEBUG) || defined(PROJECT_SANITIZE)
#define PROJECT_ASSERTS_ENABLED 1
#else
#define PROJECT_ASSERTS_ENABLED 0
#endif

namespace base::log {

// Logs the failed condition and aborts.
[[noreturn]] void AssertFailed(const char* pCondition, const char* pFile, int iLine, const char* pFunction);
// Logs the failed condition with a printf-style message and aborts.
[[noreturn]] void AssertFailedMsg(const char* pCondition, const char* pFile, int iLine, const char* pFunction,
                                  const char* pFormat, ...) __attribute__((format(printf, 5, 6)));
// Logs a failed guard at warn on the channel, the first time only for its site
// (bReported is the site's own flag).
void ReportGuard(std::atomic<bool>& bReported, const char* pChannel, const char* pCondition, const char* pFile,
                 int iLine);

}  // namespace base::log

#if PROJECT_ASSERTS_ENABLED
#define PROJECT_ASSERT(condition)                                                              \
    do {                                                                                       \
        if (!(condition)) ::base::log::AssertFailed(#condition, __FILE__, __LINE__, __func__); \
    } while (0)
#define PROJECT_ASSERT_MSG(condition, ...)                                                                     \
    do {                                                                                                       \
        if (!(condition)) ::base::log::AssertFailedMsg(#condition, __FILE__, __LINE__, __func__, __VA_ARGS__); \
    } while (0)
#else
#define PROJECT_ASSERT(condition) \
    do {                          \
        (void)sizeof(condition);  \
    } while (0)
#define PROJECT_ASSERT_MSG(condition, ...) \
    do {                                   \
        (void)sizeof(condition);           \
    } while (0)
#endif

// if (!condition) { report once on the channel; return <the rest>; }
#define PROJECT_GUARD(condition, channel, ...)                                                   \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            static std::atomic<bool> s_bGuardReported{false};                                    \
            ::base::log::ReportGuard(s_bGuardReported, channel, #condition, __FILE__, __LINE__); \
            return __VA_ARGS__;                                                                  \
        }                                                                                        \
    } while (0)
