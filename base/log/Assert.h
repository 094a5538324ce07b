// The project's assert for programmer errors (a null where the caller must pass
// an object, an index the code itself computed out of range). Active in Debug
// and sanitizer builds: a failure logs the condition and its place on the
// "assert" channel, then aborts. Data errors (files, saves, scripts, settings)
// are results, never asserts.
#pragma once

#if !defined(NDEBUG) || defined(PROJECT_SANITIZE)
#define PROJECT_ASSERTS_ENABLED 1
#else
#define PROJECT_ASSERTS_ENABLED 0
#endif

namespace base::log {

// Logs the failed condition and aborts.
[[noreturn]] void AssertFailed(const char* pCondition, const char* pFile, int iLine, const char* pFunction);

}  // namespace base::log

#if PROJECT_ASSERTS_ENABLED
#define PROJECT_ASSERT(condition)                                                              \
    do {                                                                                       \
        if (!(condition)) ::base::log::AssertFailed(#condition, __FILE__, __LINE__, __func__); \
    } while (0)
#else
#define PROJECT_ASSERT(condition) \
    do {                          \
        (void)sizeof(condition);  \
    } while (0)
#endif
