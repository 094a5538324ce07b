// CPadObserverManager: the pad-observer registry. Once a frame it takes a
// snapshot of every device the current pad lets it see (Collect) and hands
// the button changes to every registered observer (Dispatch), skipping
// observers in their first frame and, while the game is paused, those not
// active while paused. The same pass measures inactivity of a signed-in user
// and marks the rich presence idle after 60 s. Main thread only; no lock.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntList.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/input/SPadObserverData.h"
#include "services/input/observers/SPadSnapshot.h"

class CPadObserverManager : public base::global::ISingleton<CPadObserverManager>, public IPadObserverRegistry {
public:
    using TObserverList = base::global::CRntList<SPadObserverData*>;

    // Snapshots held between two dispatches.
    static constexpr int32_t kMaxSnapshots = 60;
    // Axis values this far from 0 count as input.
    static constexpr float kActivityThreshold = 0.01f;
    // Seconds without input after which the presence is idle.
    static constexpr float kIdleLimit = 60.0f;

    CPadObserverManager(const CPadObserverManager&) = delete;
    CPadObserverManager& operator=(const CPadObserverManager&) = delete;

    // The input manager's collect hook.
    static void CollectHook();
    // The input manager's dispatch hook.
    static void DispatchHook(float fStep);

    // Appends the observer (its delay and priority raised to at least 1); a null or listed
    // observer changes nothing. The observer's node, or null.
    TObserverList::SNode* AddObserverNode(SPadObserverData* pObserver);
    // IPadObserverRegistry.
    void AddObserver(SPadObserverData* pObserver) override { AddObserverNode(pObserver); }
    void RemoveObserver(SPadObserverData* pObserver) override;
    // Removes every observer.
    void RemoveAllObservers() { m_Observers.Clear(); }

    // Snapshots the devices of the current pad, while enabled and not full.
    void Collect();
    // Hands the snapshots to the observers, while enabled; the step in seconds.
    void Dispatch(float fStep);

    // Nothing is collected or dispatched while disabled (the file cacher's loads).
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }
    const TObserverList& GetObservers() const { return m_Observers; }
    int32_t GetSnapshotCount() const { return m_iSnapshotCount; }
    const SPadSnapshot& GetSnapshot(int32_t i) const { return m_aSnapshots[i]; }
    // Seconds counted without input while signed in.
    float GetIdleTime() const { return m_fIdleTime; }

private:
    friend class base::global::ISingleton<CPadObserverManager>;

    // Installs itself as the game's pad-observer registry.
    CPadObserverManager();
    // Uninstalls itself; the list must be empty by then.
    ~CPadObserverManager() override;

    void TakeSnapshot(int iDevice);
    static bool HasInput(const SPadSnapshot& snapshot);
    void DeliverSnapshot(const SPadSnapshot& snapshot, bool bPaused, float fTime);
    void UpdateIdle(bool bActivity, float fStep);

    TObserverList m_Observers;
    SPadSnapshot m_aSnapshots[kMaxSnapshots];
    int32_t m_iSnapshotCount = 0;
    bool m_bEnabled = true;
    float m_fIdleTime = 0.0f;
    float m_fIdleLimit = kIdleLimit;
};
