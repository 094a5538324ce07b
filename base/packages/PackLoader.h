// CPackLoader: mounts packages in the background. Callers queue package names;
// the worker "PackLoaderThread" drains the queue when woken, mounting each on
// the package device and then running the request's completion callback. The
// same queue may be drained on the calling thread, one drainer at a time. It
// also holds the pack sets, so whole sets are queued or released by name.
// The queue is a fixed ring of 128 requests; requests queued while it is full
// wait, in order, in an overflow list instead of overwriting pending ones.
// Lock order: worker lock, then the busy or the queue lock (never together);
// only the worker lock is held while mounting.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/global/ISingleton.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "base/packages/PackSetManager.h"
#include "base/thread/Event.h"
#include "base/thread/SWorkerThread.h"

namespace base::packages {

class CPackManagerDevice;

// Run after a request was mounted (or failed), on the draining thread.
using TPackLoadedCallback = void (*)();

class CPackLoader : public base::global::ISingleton<CPackLoader> {
public:
    // Requests the ring holds.
    static constexpr uint32_t kRingSize = 128;

    // One queued request: the empty name is a completion marker.
    struct SRequest {
        base::global::CStrId m_name;
        bool m_bFlag = false;
        int32_t m_iNumber = 10;
        TPackLoadedCallback m_pCallback = nullptr;
    };

    // Idle, the queue empty.
    CPackLoader();
    CPackLoader(const CPackLoader&) = delete;
    CPackLoader& operator=(const CPackLoader&) = delete;
    // Stops the worker when running and drops the pending requests.
    virtual ~CPackLoader();

    // Remembers the device and starts the worker when not running; true.
    bool Start(CPackManagerDevice* pDevice);
    // Drops every pending request, then ends the worker and joins it; true.
    bool Stop();
    // Queues a request without waking the worker; false only when memory for a
    // request beyond the ring's 128 is exhausted (nothing queued then).
    bool Enqueue(const base::global::CStrId& name, bool bFlag, int32_t iNumber, TPackLoadedCallback pCallback);
    // Makes the worker drain the queue.
    void Wake();
    // Drains the queue on the calling thread.
    void ProcessRequests();
    // Whether a draining is under way.
    bool IsBusy();
    // Whether the worker runs.
    bool IsRunning() const { return m_bRunning.load(); }
    // From Stop until the next Start: no package should gain a reference then.
    bool IsShuttingDown() const { return m_bShuttingDown.load(); }
    // Requests waiting, the ring's and the overflow's.
    uint32_t GetPendingCount();
    // Hides or shows a mounted package; false when not mounted.
    bool SetPackHidden(const base::global::CStrId& name, bool bHidden);
    // Marks a mounted package releasable or not (under the device's lock); false when not mounted.
    bool SetPackReleasable(const base::global::CStrId& name, bool bReleasable);
    // Reads a pack-set descriptor through the package device's underlying device.
    bool LoadPackSets(const base::global::CStrId& file);
    // Queues every package of a set without waking the worker; false for an unknown set.
    bool QueuePackSet(const base::global::CStrId& set);
    // Drops one reference of every package of a set; false for an unknown set.
    bool UnloadPackSet(const base::global::CStrId& set);
    // The pack sets.
    CPackSetManager& GetPackSets() { return m_packSets; }
    // The package device set by Start.
    CPackManagerDevice* GetDevice() const { return m_pDevice.load(); }

private:
    // The worker's job: drain on every wake while running.
    static void WorkerJob(SWorkerThread* pWorker);
    // Takes the oldest pending request; false when none.
    bool Dequeue(SRequest* pOut);
    // Drops every pending request (under the queue lock).
    void DropPending();

    CPackSetManager m_packSets;
    SRequest m_ring[kRingSize];
    uint32_t m_uCount = 0;
    uint32_t m_uRead = 0;
    uint32_t m_uWrite = 0;
    base::global::CRntList<SRequest> m_overflow;
    std::recursive_mutex m_queueLock;
    std::recursive_mutex m_workerLock;
    std::recursive_mutex m_busyLock;
    std::atomic<CPackManagerDevice*> m_pDevice{nullptr};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bShuttingDown{false};
    bool m_bBusy = false;
    SWorkerThread m_worker;
    base::thread::CEvent m_wakeEvent;
};

}  // namespace base::packages
