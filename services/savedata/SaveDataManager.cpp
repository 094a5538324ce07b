// The save-data manager: the request, its worker thread and result delivery.
#include "services/savedata/SaveDataManager.h"

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "services/savedata/SaveDataRequestHandlerFSDevice.h"
#include "window/FrameTimer.h"

// Runs one save-data request at a time, on the worker thread or on the caller, and keeps its
// result until DeliverResults hands it to the callback. Submit first drains the previous request,
// then builds m_Request and lets Dispatch choose the thread; both ways end in Process. The atomic
// m_bPending is what waiters poll, while m_Request.m_bPending tells Process whether there is work,
// so a repeated Process runs nothing twice. m_RequestLock guards the request, handler and result.
// Stop ends the worker before it deletes the handler.
CSaveDataManager::~CSaveDataManager() { Stop(); }

void CSaveDataManager::SetHandler(ISaveDataRequestHandler* pHandler) {
    std::lock_guard<std::recursive_mutex> lock(m_RequestLock);
    if (m_pHandler != pHandler) base::mem::Delete(m_pHandler);
    m_pHandler = pHandler;
}

void CSaveDataManager::Start() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_RequestLock);
        if (m_pHandler == nullptr)
            m_pHandler = base::mem::New<CSaveDataRequestHandlerFSDevice>(base::mem::E_ALLOC_APP, "savedata");
    }
    // A second Start while the worker runs changes nothing.
    if (m_bRunning.load()) return;
    if (!StartWorkerThread(&m_Worker, &CSaveDataManager::ThreadJob, kThreadName, 0)) {
        LOG_WARN("savedata", "the save-data thread did not start; requests run on the caller's thread");
        StopWorkerThread(&m_Worker);
        return;
    }
    m_bRunning.store(true);
}

void CSaveDataManager::ThreadJob(SWorkerThread* /*pWorker*/) {
    if (CSaveDataManager* pManager = GetInstancePtr()) pManager->Process();
}

void CSaveDataManager::StopThread() {
    // The exchange lets only the first of several calls stop the worker.
    if (m_bRunning.exchange(false)) StopWorkerThread(&m_Worker);
    // A request queued but not run by the thread runs here; its callback follows at the next delivery.
    if (m_bPending.load()) Process();
}

void CSaveDataManager::Stop() {
    StopThread();
    std::lock_guard<std::recursive_mutex> lock(m_RequestLock);
    base::mem::Delete(m_pHandler);
    m_pHandler = nullptr;
}

void CSaveDataManager::WaitWhilePending() {
    while (m_bPending.load()) {
        // Without a worker nobody else would clear the flag, so the request runs here.
        if (!m_bRunning.load()) {
            Process();
            break;
        }
        // Process signals this event just before it clears m_bPending, so a waiter can wake and
        // still see true; the loop then waits one more slice.
        if (m_Worker.m_pDoneEvent != nullptr) m_Worker.m_pDoneEvent->WaitFor(kWaitSliceMs);
    }
}

int32_t CSaveDataManager::Submit(int32_t iKind, const char* szSlotName, const char* szSlotFolder,
                                 const CSaveDataRequest::TBlackboardList& blackboards, bool bForce, bool bWait,
                                 const char* szSlotText) {
    // The request in flight finishes and is heard before it is replaced.
    WaitWhilePending();
    DeliverResults();
    {
        std::lock_guard<std::recursive_mutex> lock(m_RequestLock);
        m_Request.Build(iKind, bForce, m_pfnResultHandler, szSlotName, szSlotFolder, blackboards, szSlotText);
        // Saves (kinds 1 and 4) carry no title, display name or summary.
    }
    return Dispatch(bWait);
}

int32_t CSaveDataManager::Dispatch(bool bWait) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_StateLock);
        // Raised before the wake: set afterwards, it could follow the worker's clearing and stay
        // true with no work left.
        m_bPending.store(true);
    }
    if (!bWait && m_bRunning.load() && m_Worker.m_pWakeEvent != nullptr) {
        m_Worker.m_pWakeEvent->Set();
        // A replay's fixed steps wait for the job, so its result comes at the same frame on any machine.
        const CFrameTimer* pTimer = CFrameTimer::GetInstancePtr();
        if (pTimer != nullptr && pTimer->IsFixedStep()) WaitWhilePending();
        // The answer is 3 even when the fixed-step wait has seen the job finish; the callback
        // still comes from DeliverResults.
        return CSaveDataRequest::E_RESULT_QUEUED;
    }
    Process();
    int32_t iResult;
    {
        std::lock_guard<std::recursive_mutex> lock(m_RequestLock);
        // Copied before delivery, because the callback may submit another request and overwrite
        // m_iResult.
        iResult = m_iResult;
    }
    DeliverResults();
    return iResult;
}

void CSaveDataManager::Process() {
    {
        // Held through the handler's file work, so neither Submit nor SetHandler can swap the
        // request or handler under it.
        std::lock_guard<std::recursive_mutex> lock(m_RequestLock);
        if (m_Request.m_bPending) {
            const int32_t iKind = m_Request.m_iKind;
            int32_t iResult;
            if (m_bDummyMode.load()) {
                iResult = iKind == CSaveDataRequest::E_KIND_LOAD_PROFILE || iKind == CSaveDataRequest::E_KIND_ENUMERATE
                              ? CSaveDataRequest::E_RESULT_UNREADABLE
                              : CSaveDataRequest::E_RESULT_DONE;
            } else if (m_pHandler != nullptr) {
                iResult = m_pHandler->Process(m_Request);
            } else {
                iResult = CSaveDataRequest::kUnknownKindResult;
            }
            m_Request.m_bPending = false;
            m_iResult = iResult;
            m_bResultReady = true;
        }
    }
    if (m_Worker.m_pDoneEvent != nullptr) m_Worker.m_pDoneEvent->Set();
    std::lock_guard<std::recursive_mutex> lock(m_StateLock);
    // Cleared last, so whoever sees the manager idle also finds the result stored.
    m_bPending.store(false);
}

bool CSaveDataManager::DeliverResults() {
    CSaveDataRequest::TCallback pfnCallback = nullptr;
    int32_t iResult = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_RequestLock);
        if (!m_bResultReady) return false;
        // Cleared before the callback runs, so a nested delivery cannot hand out the same result
        // twice.
        m_bResultReady = false;
        pfnCallback = m_Request.m_pfnCallback;
        iResult = m_iResult;
    }
    // Called outside the lock; true is returned even when no callback was set.
    if (pfnCallback != nullptr) pfnCallback(&m_Request, iResult);
    return true;
}

void CSaveDataManager::WaitIdle() {
    WaitWhilePending();
    if (m_pHandler != nullptr) m_pHandler->OnWaitIdle();
    // Catches a request that OnWaitIdle may have started.
    WaitWhilePending();
    DeliverResults();
    m_bDummyMode.store(false);
}

bool CSaveDataManager::IsSaveDataBusy() const { return m_bPending.load(); }

void CSaveDataManager::SetSaveDataDummyMode(bool bDummy) {
    // A request already pending finishes under the mode it was submitted in.
    WaitWhilePending();
    m_bDummyMode.store(bDummy);
}
