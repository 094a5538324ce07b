// The pack loader: request ring, worker and drains.
#include "base/packages/PackLoader.h"

#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/PackManagerDevice.h"

namespace base::packages {

using base::file::E_DEVICE_NOT_FOUND;
using base::file::E_DEVICE_OK;
using base::file::IBuffer;
using base::global::CStrId;

using TGuard = std::lock_guard<std::recursive_mutex>;

CPackLoader::CPackLoader() : m_wakeEvent(false) {}

// Stop joins a running worker first, so the thread is gone before the members it uses are
// destroyed. A loader that was running reaches StopWorkerThread twice, which that function has to
// tolerate.
CPackLoader::~CPackLoader() {
    Stop();
    StopWorkerThread(&m_worker);  // frees the worker's events even when it never ran
}

// On a running loader this only swaps the device, which the next request picks up. If the thread
// cannot be started the answer is still true, but m_bRunning returns to false, so a later Start
// tries again.
bool CPackLoader::Start(CPackManagerDevice* pDevice) {
    m_pDevice.store(pDevice);
    m_bShuttingDown.store(false);
    if (!m_bRunning.load()) {
        m_wakeEvent.Reset();  // a wake left over from the last stop
        // Set before the thread exists, because WorkerJob leaves its loop as soon as it reads
        // false.
        m_bRunning.store(true);
        if (!StartWorkerThread(&m_worker, &CPackLoader::WorkerJob, "PackLoaderThread", 0)) {
            m_bRunning.store(false);
            StopWorkerThread(&m_worker);
            return true;
        }
        // Must be stored before the wake event is set: WorkerJob finds its loader through this
        // value and returns at once when it is null.
        m_worker.m_uUserValue = reinterpret_cast<uintptr_t>(this);
        m_worker.m_pWakeEvent->Set();  // the job begins and waits for work
    }
    return true;
}

// Requests still waiting are dropped, but one already taken from the ring is finished before the
// join returns.
bool CPackLoader::Stop() {
    m_bShuttingDown.store(true);
    {
        // Released before the join below, since the worker needs this lock in Dequeue and could
        // otherwise never end.
        TGuard guard(m_queueLock);
        DropPending();
    }
    if (m_bRunning.exchange(false)) {
        // Comes after m_bRunning was cleared, so a worker woken from its wait sees false and
        // leaves.
        m_wakeEvent.Set();
        // Ends the worker loop once the job has returned, and joins the thread.
        StopWorkerThread(&m_worker);
    }
    return true;
}

// The caller holds m_queueLock. The callbacks of dropped requests are not run. An empty ring needs
// only equal indices, not zero: with read 2, write 5 and count 3, read becomes 5 and the count 0.
void CPackLoader::DropPending() {
    for (uint32_t i = 0; i < kRingSize; ++i) m_ring[i] = SRequest();
    m_uCount = 0;
    m_uRead = m_uWrite;
    m_overflow.Clear();
}

// Only queues; the worker sleeps on until Wake is called.
bool CPackLoader::Enqueue(const CStrId& name, bool bFlag, int32_t iNumber, TPackLoadedCallback pCallback) {
    TGuard guard(m_queueLock);
    SRequest request{name, bFlag, iNumber, pCallback};
    if (m_uCount >= kRingSize || !m_overflow.IsEmpty()) {
        // The ring is full: later requests wait behind it in order.
        if (m_overflow.PushBack(std::move(request)) == nullptr) {
            LOG_WARN("packages", "pack loader: no memory to queue '%s'", name.CStr());
            return false;
        }
        return true;
    }
    m_ring[m_uWrite] = std::move(request);
    m_uWrite = (m_uWrite + 1) % kRingSize;
    ++m_uCount;
    return true;
}

bool CPackLoader::Dequeue(SRequest* pOut) {
    TGuard guard(m_queueLock);
    if (m_uCount == 0) return false;
    *pOut = m_ring[m_uRead];
    // Clears the slot so that the ring does not go on holding the name.
    m_ring[m_uRead] = SRequest();
    m_uRead = (m_uRead + 1) % kRingSize;
    --m_uCount;
    // Refilling at once keeps the ring full while anything overflows, which preserves the order.
    // With a full ring and two requests waiting behind it, one Dequeue leaves the ring full and
    // one waiting. The write index of a full ring points at the slot just freed.
    if (!m_overflow.IsEmpty()) {
        m_ring[m_uWrite] = std::move(m_overflow.GetHead()->m_value);
        m_uWrite = (m_uWrite + 1) % kRingSize;
        ++m_uCount;
        m_overflow.PopFront();
    }
    return true;
}

uint32_t CPackLoader::GetPendingCount() {
    TGuard guard(m_queueLock);
    return m_uCount + static_cast<uint32_t>(m_overflow.GetCount());
}

// ProcessRequests holds m_workerLock for its whole drain, so a call from another thread waits
// until the drain ends. A callback inside the drain may call this, as the mutex is recursive.
void CPackLoader::Wake() {
    TGuard guard(m_workerLock);
    m_wakeEvent.Set();
}

// m_workerLock lets one drain run at a time. The queue lock is held only inside Dequeue, so others
// can enqueue during a mount, and what they add is handled in the same drain.
void CPackLoader::ProcessRequests() {
    TGuard worker(m_workerLock);
    {
        // A lock of its own, held briefly, so IsBusy can answer during a long drain.
        TGuard busy(m_busyLock);
        m_bBusy = true;
    }
    SRequest request;
    while (Dequeue(&request)) {
        CPackManagerDevice* pDevice = m_pDevice.load();
        // A request with an empty name mounts nothing but still runs its callback, which is also
        // called whatever the mount returned.
        if (!request.m_name.IsEmpty() && pDevice != nullptr) pDevice->MountPack(request.m_name);
        if (request.m_pCallback != nullptr) request.m_pCallback();
        request = SRequest();
    }
    {
        TGuard busy(m_busyLock);
        m_bBusy = false;
    }
}

bool CPackLoader::IsBusy() {
    TGuard busy(m_busyLock);
    return m_bBusy;
}

void CPackLoader::WorkerJob(SWorkerThread* pWorker) {
    CPackLoader* pLoader = reinterpret_cast<CPackLoader*>(pWorker->m_uUserValue);
    if (pLoader == nullptr) return;
    while (pLoader->m_bRunning.load()) {
        pLoader->m_wakeEvent.Wait();
        // Checked again because Stop sets the same event to end the wait.
        if (!pLoader->m_bRunning.load()) break;
        pLoader->ProcessRequests();
    }
}

// Acts at once on the caller's thread, not through the queue, so a mount still waiting there is
// not taken into account.
bool CPackLoader::SetPackHidden(const CStrId& name, bool bHidden) {
    CPackManagerDevice* pDevice = m_pDevice.load();
    return pDevice != nullptr && pDevice->SetPackHidden(name, bHidden);
}

bool CPackLoader::SetPackReleasable(const CStrId& name, bool bReleasable) {
    CPackManagerDevice* pDevice = m_pDevice.load();
    return pDevice != nullptr && pDevice->SetPackReleasable(name, bReleasable);
}

// Reads from the device under the package device, not from the packages. A missing file gives a
// silent false; other read errors are reported.
bool CPackLoader::LoadPackSets(const CStrId& file) {
    CPackManagerDevice* pDevice = m_pDevice.load();
    base::file::IDevice* pFiles = pDevice != nullptr ? pDevice->GetUnderlyingDevice() : nullptr;
    if (pFiles == nullptr) return false;
    IBuffer* pBuffer = nullptr;
    int32_t iCode = pFiles->ReadFile(file, &pBuffer, true, nullptr, 0, base::mem::E_ALLOC_APP);
    if (iCode != E_DEVICE_OK) {
        if (iCode != E_DEVICE_NOT_FOUND) {
            if (auto* pManager = base::file::CFileManager::GetInstancePtr()) pManager->ReportError(iCode, pFiles);
        }
        return false;
    }
    bool bLoaded = pBuffer != nullptr && m_packSets.Load(*pBuffer);
    base::mem::Delete(pBuffer);
    if (!bLoaded)
        LOG_WARN("packages", "the pack-set file '%s' is damaged; the game keeps the sets read up to the damage (%u)",
                 file.CStr(), m_packSets.GetSetCount());
    return bLoaded;
}

bool CPackLoader::QueuePackSet(const CStrId& set) {
    base::global::CRntList<CStrId> names;
    if (!m_packSets.GetPackNames(set, names)) return false;
    bool bAll = true;
    for (auto* pNode = names.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        // Enqueue stands left of the && so that one failure does not stop the rest: if the second
        // of three fails, the first and third are queued and the result is false.
        bAll = Enqueue(pNode->m_value, false, 10, nullptr) && bAll;
    }
    return bAll;
}

// Unmounts directly, without the queue. True means only that the set is known; the results of the
// single unmounts are not passed on.
bool CPackLoader::UnloadPackSet(const CStrId& set) {
    base::global::CRntList<CStrId> names;
    if (!m_packSets.GetPackNames(set, names)) return false;
    CPackManagerDevice* pDevice = m_pDevice.load();
    for (auto* pNode = names.GetHead(); pNode != nullptr && pDevice != nullptr; pNode = pNode->m_pNext) {
        pDevice->UnmountPack(pNode->m_value, false);
    }
    return true;
}

}  // namespace base::packages
