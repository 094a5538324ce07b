// Worker threads over std::thread with auto-reset events.
#include "base/thread/SWorkerThread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "base/mem/Memory.h"

namespace {

void SetSinglePrecision() {
#if defined(__x86_64__) || defined(__i386__)
    // The control word belongs to the running thread, so the worker must call this itself.
    // _FPU_EXTENDED covers both precision bits; clearing them first leaves the rounding and
    // exception bits as they were.
    fpu_control_t uWord = 0;
    _FPU_GETCW(uWord);
    uWord = static_cast<fpu_control_t>((uWord & ~_FPU_EXTENDED) | _FPU_SINGLE);
    _FPU_SETCW(uWord);
#endif
}

void LowerThisThreadPriority() {
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    // A nice value of -1 is valid, so only errno tells a failure from a result. A nice value of 0
    // becomes 1.
    errno = 0;
    const int iNice = getpriority(PRIO_PROCESS, tid);
    if (errno != 0) return;
    setpriority(PRIO_PROCESS, tid, iNice + 1);
}

}  // namespace

void SetThreadName(std::thread::native_handle_type hThread, const char* szName) {
    if (szName == nullptr) return;  // no name: the thread keeps its own
    // The array has 16 zeroed bytes and at most 15 are copied, so the name stays terminated:
    // "ResourceLoaderThread" becomes "ResourceLoaderT".
    char szCut[kMaxThreadNameLength + 1] = {};
    std::strncpy(szCut, szName, kMaxThreadNameLength);
    pthread_setname_np(hThread, szCut);
}

void WorkerThreadProc(SWorkerThread* pWorker) {
    SetSinglePrecision();
    for (;;) {
        pWorker->m_pWakeEvent->Wait();
        // Stop is tested between the wake and the job, so the wake sent by StopWorkerThread runs
        // no job.
        if (pWorker->m_bStop.load()) break;
        if (pWorker->m_pfnJob != nullptr) pWorker->m_pfnJob(pWorker);
        pWorker->m_pDoneEvent->Set();
    }
    // An owner that waits for the done event after stopping must not hang.
    pWorker->m_pDoneEvent->Set();
}

bool StartWorkerThread(SWorkerThread* pWorker, TWorkerJob pfnJob, const char* szName, int iPriority) {
    // A thread that has ended but was not joined still counts as running here; StopWorkerThread
    // must come first.
    if (pWorker == nullptr || pWorker->m_Thread.joinable()) return false;
    pWorker->m_pfnJob = pfnJob;
    pWorker->m_bStop.store(false);
    pWorker->m_uUserValue = 0;
    if (pWorker->m_pWakeEvent == nullptr)
        pWorker->m_pWakeEvent = base::mem::New<base::thread::CEvent>(base::mem::E_ALLOC_APP, false);
    if (pWorker->m_pDoneEvent == nullptr)
        pWorker->m_pDoneEvent = base::mem::New<base::thread::CEvent>(base::mem::E_ALLOC_APP, false);
    if (pWorker->m_pWakeEvent == nullptr || pWorker->m_pDoneEvent == nullptr) return false;  // no memory
    // Events kept from an earlier failed start are reused, so an old signal must be cleared before
    // the thread can see it.
    pWorker->m_pWakeEvent->Reset();
    pWorker->m_pDoneEvent->Reset();
    const bool bLower = iPriority == -1;
    try {
        pWorker->m_Thread = std::thread([pWorker, bLower] {
            // The priority is lowered inside the new thread because the helper acts on the thread
            // that calls it.
            if (bLower) LowerThisThreadPriority();
            WorkerThreadProc(pWorker);
        });
    } catch (const std::system_error&) {
        // The events stay in the record, for the next start or for StopWorkerThread to free.
        return false;
    }
    SetThreadName(pWorker->m_Thread.native_handle(), szName);
    return true;
}

void StopWorkerThread(SWorkerThread* pWorker) {
    if (pWorker == nullptr) return;  // no worker (never started): nothing to stop
    if (pWorker->m_Thread.joinable()) {
        // The flag must be set before the wake. In the other order the worker could read false, go
        // back to sleep, and leave the join waiting forever.
        pWorker->m_bStop.store(true);
        pWorker->m_pWakeEvent->Set();
        // A thread cannot join itself, and its loop still needs both events, so they are freed by
        // the owner's later call.
        if (pWorker->m_Thread.get_id() == std::this_thread::get_id()) return;
        pWorker->m_Thread.join();
    }
    base::mem::Delete(pWorker->m_pWakeEvent);
    base::mem::Delete(pWorker->m_pDoneEvent);
    pWorker->m_pWakeEvent = nullptr;
    pWorker->m_pDoneEvent = nullptr;
}
