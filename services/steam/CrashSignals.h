// Fatal-signal hookup of the crash filter on this platform: the process's
// stand-in for an unhandled-exception filter.
#pragma once

#include <cstdint>

namespace base::sys::win::steamworks {

// Makes the filter the handler of SIGSEGV, SIGBUS, SIGFPE and SIGILL; after
// it ran the signal is raised again with its default action, so the process
// still ends (and dumps core where the system does).
void InstallCrashSignals(long (*pFilter)(uint32_t uExceptionCode, void* pExceptionInfo));

}  // namespace base::sys::win::steamworks
