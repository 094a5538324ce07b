// CSaveDataManager: the one save-data request at a time. Submit builds the
// request and runs it at once (wait flag) or hands it to the worker thread
// "SaveDataThread" (result 3); the handler does the file work. The callback
// always runs on the main thread: at once with the wait flag, otherwise at
// DeliverResults, which the frame calls. A Submit while a request is pending
// first waits for it and delivers its result, so no request is lost. Dummy
// mode answers without touching the disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/global/ISingleton.h"
#include "base/thread/SWorkerThread.h"
#include "services/savedata/ISaveDataRequestHandler.h"
#include "services/savedata/SaveDataRequest.h"

class CSaveDataManager : public base::global::ISingleton<CSaveDataManager> {
public:
    // Name of the worker thread.
    static constexpr const char* kThreadName = "SaveDataThread";
    // Longest single wait for the worker before the pending flag is read again, in ms.
    static constexpr uint32_t kWaitSliceMs = 10;

    CSaveDataManager(const CSaveDataManager&) = delete;
    CSaveDataManager& operator=(const CSaveDataManager&) = delete;

    // Creates the handler (unless one was given) and starts the worker thread unless it runs.
    void Start();
    // Stops the worker thread; a request it left pending runs on this thread.
    void StopThread();
    // StopThread, then deletes the handler.
    void Stop();
    // Builds the request and dispatches it; the result, or 3 when queued.
    int32_t Submit(int32_t iKind, const char* szSlotName, const char* szSlotFolder,
                   const CSaveDataRequest::TBlackboardList& blackboards, bool bForce, bool bWait,
                   const char* szSlotText);
    // Runs the built request at once (wait flag, or no thread) or wakes the worker (3).
    int32_t Dispatch(bool bWait);
    // Runs the pending request (on the caller or the worker) and keeps its result for delivery.
    void Process();
    // Runs the callback of a finished request; main thread. True when one ran.
    bool DeliverResults();
    // Waits for a pending request, tells the handler, delivers, and leaves dummy mode.
    void WaitIdle();
    // True while a request is pending.
    bool IsSaveDataBusy() const;

    // Dummy mode: no file is touched; loads of kind 2 and enumerations answer 1, the rest 0.
    void SetSaveDataDummyMode(bool bDummy);
    bool IsSaveDataInDummyMode() const { return m_bDummyMode.load(); }

    // The callback of every request (the game's result handler).
    void SetResultHandler(CSaveDataRequest::TCallback pfnCallback) { m_pfnResultHandler = pfnCallback; }
    // Replaces the handler (the manager owns it); before Start.
    void SetHandler(ISaveDataRequestHandler* pHandler);
    ISaveDataRequestHandler* GetHandler() const { return m_pHandler; }
    // The request (read it only while no request is pending).
    CSaveDataRequest& GetRequest() { return m_Request; }
    // True while the worker thread exists.
    bool IsRunning() const { return m_bRunning.load(); }

private:
    friend class base::global::ISingleton<CSaveDataManager>;

    CSaveDataManager() = default;
    // Stops the thread and deletes the handler.
    ~CSaveDataManager();

    static void ThreadJob(SWorkerThread* pWorker);
    // Waits while a request is pending (bounded slices, so a lost signal costs no hang).
    void WaitWhilePending();

    int32_t m_iUnused = 0;
    CSaveDataRequest m_Request;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bPending{false};
    SWorkerThread m_Worker;
    std::recursive_mutex m_StateLock;
    std::recursive_mutex m_RequestLock;
    ISaveDataRequestHandler* m_pHandler = nullptr;
    std::atomic<bool> m_bDummyMode{false};
    CSaveDataRequest::TCallback m_pfnResultHandler = nullptr;
    // A finished request's result awaiting delivery on the main thread.
    bool m_bResultReady = false;
    int32_t m_iResult = 0;
};
