// Fatal-signal hookup of the crash filter.
#include "services/steam/CrashSignals.h"

#include <signal.h>

#include <atomic>

namespace base::sys::win::steamworks {

namespace {

std::atomic<long (*)(uint32_t, void*)> s_pFilter{nullptr};

void OnFatalSignal(int iSignal, siginfo_t* pInfo, void*) {
    long (*pFilter)(uint32_t, void*) = s_pFilter.load();
    if (pFilter != nullptr) pFilter(static_cast<uint32_t>(iSignal), pInfo);
    // SA_RESETHAND restored the default action: end the process with the signal.
    raise(iSignal);
}

}  // namespace

void InstallCrashSignals(long (*pFilter)(uint32_t uExceptionCode, void* pExceptionInfo)) {
    s_pFilter.store(pFilter);
    struct sigaction action = {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int iSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(iSignal, &action, nullptr);
}

}  // namespace base::sys::win::steamworks
