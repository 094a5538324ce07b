// The pad-observer registry: snapshots, dispatch to the observers and idle time.
#include "services/input/observers/PadObserverManager.h"

#include <mutex>

#include "base/global/GameTime.h"
#include "services/input/InputManager.h"
#include "services/input/PadXInput.h"
#include "services/signin/SignInManager.h"
#include "services/system/IGameFlowServices.h"

// Turns pad state into events for registered observers in two stages and measures how long the
// player has been idle. Collect appends a snapshot per connected device, or of the focused one
// alone, to a fixed buffer; Dispatch later hands the snapshots to the observers, empties the
// buffer, counts down start delays and updates the idle presence. Several Collect calls may
// precede one Dispatch, until the buffer is full and further input is dropped. Observers are kept
// as pointers, so each must be removed before it is destroyed.
CPadObserverManager::CPadObserverManager() { SetPadObserverRegistry(this); }

CPadObserverManager::~CPadObserverManager() {
    m_Observers.Clear();
    // Withdraws the registry only if it is still this one, so a newer manager's registration
    // survives.
    if (GetPadObserverRegistry() == this) SetPadObserverRegistry(nullptr);
}

void CPadObserverManager::CollectHook() {
    if (CPadObserverManager* pManager = GetInstancePtr()) pManager->Collect();
}

void CPadObserverManager::DispatchHook(float fStep) {
    if (CPadObserverManager* pManager = GetInstancePtr()) pManager->Dispatch(fStep);
}

CPadObserverManager::TObserverList::SNode* CPadObserverManager::AddObserverNode(SPadObserverData* pObserver) {
    if (pObserver == nullptr || m_Observers.Contains(pObserver)) return nullptr;
    // A delay of at least 1 makes a new observer miss the first Dispatch, so it gets no input
    // collected before it was added.
    if (pObserver->m_iDelay <= 0) pObserver->m_iDelay = 1;
    if (pObserver->m_iPriority < 1) pObserver->m_iPriority = 1;
    return m_Observers.PushBack(pObserver);
}

void CPadObserverManager::RemoveObserver(SPadObserverData* pObserver) {
    for (TObserverList::SNode* pNode = m_Observers.GetHead(); pNode != nullptr;) {
        // The next node is read first, since the current one cannot be relied on after RemoveNode.
        TObserverList::SNode* pNext = pNode->m_pNext;
        if (pNode->m_value == pObserver) m_Observers.RemoveNode(pNode);
        pNode = pNext;
    }
}

void CPadObserverManager::Collect() {
    if (!m_bEnabled || m_iSnapshotCount >= kMaxSnapshots) return;
    // The input manager may have no pad.
    input::IPad* pPad = input::CInputManager::GetInstance()->GetPad();
    if (pPad == nullptr) return;
    // A pad of another class has no focus to ask for and is treated as unfocused, so all its
    // devices are scanned.
    const auto* pXInput = dynamic_cast<const input::CPadXInput*>(pPad);
    const int iFocus = pXInput != nullptr ? pXInput->GetFocusedDevice() : input::kDeviceNone;
    const int iDevices = pPad->GetMaxDevices();
    if (iFocus == input::kDeviceNone || iFocus == input::kDeviceAny) {
        for (int iDevice = 0; iDevice < iDevices && m_iSnapshotCount < kMaxSnapshots; ++iDevice) TakeSnapshot(iDevice);
    } else if (iFocus >= 0 && iFocus < iDevices) {
        TakeSnapshot(iFocus);
    }
}

void CPadObserverManager::TakeSnapshot(int iDevice) {
    const input::IPad* pPad = input::CInputManager::GetInstance()->GetPad();
    if (!pPad->IsDeviceConnected(iDevice)) return;
    SPadSnapshot& snapshot = m_aSnapshots[m_iSnapshotCount];
    // Slots are reused after each Dispatch and the masks below are built with OR, so old bits must
    // go first.
    snapshot = SPadSnapshot();
    for (int iButton = 0; iButton < input::kNumPadButtons; ++iButton) {
        const uint32_t uBit = input::PadButtonBit(iButton);
        if (pPad->IsButtonHeld(uBit, iDevice)) snapshot.m_uHeld |= uBit;
        if (pPad->IsButtonPressed(uBit, iDevice)) snapshot.m_uPressed |= uBit;
        if (pPad->IsButtonReleased(uBit, iDevice)) snapshot.m_uReleased |= uBit;
        snapshot.m_afAxis[iButton] = pPad->GetAxis(uBit, iDevice);
    }
    snapshot.m_iDevice = iDevice;
    ++m_iSnapshotCount;
}

bool CPadObserverManager::HasInput(const SPadSnapshot& snapshot) {
    if (snapshot.m_uHeld != 0 || snapshot.m_uReleased != 0 || snapshot.m_uPressed != 0) return true;
    for (float fAxis : snapshot.m_afAxis)
        if (fAxis > kActivityThreshold || fAxis < -kActivityThreshold) return true;
    return false;
}

void CPadObserverManager::DeliverSnapshot(const SPadSnapshot& snapshot, bool bPaused, float fTime) {
    for (SPadObserverData* pObserver : m_Observers) {
        // Events skipped during a pause are lost, not held back, because Dispatch empties the
        // buffer afterwards.
        if (!pObserver->m_bActiveWhilePaused && bPaused) continue;
        if (pObserver->m_iDelay > 0) continue;
        for (int iButton = 0; iButton < input::kNumPadButtons; ++iButton) {
            const uint32_t uBit = input::PadButtonBit(iButton);
            if ((pObserver->m_uButtonMask & uBit) == 0) continue;
            SPadEvent event;
            event.m_uButton = uBit;
            event.m_fTime = fTime;
            event.m_fValue = snapshot.m_afAxis[iButton];
            event.m_iDevice = snapshot.m_iDevice;
            const struct {
                uint32_t uBits;
                int32_t iKind;
            } kinds[] = {{snapshot.m_uPressed, E_PAD_EVENT_PRESSED},
                         {snapshot.m_uHeld, E_PAD_EVENT_HELD},
                         {snapshot.m_uReleased, E_PAD_EVENT_RELEASED}};
            // One button can yield several events from one snapshot, in the order pressed, held,
            // released.
            for (const auto& kind : kinds) {
                if ((kind.uBits & uBit) == 0) continue;
                event.m_iKind = kind.iKind;
                pObserver->Push(event);
            }
        }
    }
}

void CPadObserverManager::Dispatch(float fStep) {
    if (!m_bEnabled) return;
    bool bActivity = false;
    const bool bPaused = GetGameFlowServices().IsGameModePaused();
    const float fTime = base::global::GetGameTime();
    for (int32_t i = 0; i < m_iSnapshotCount; ++i) {
        if (HasInput(m_aSnapshots[i])) bActivity = true;
        DeliverSnapshot(m_aSnapshots[i], bPaused, fTime);
    }
    m_iSnapshotCount = 0;
    // Counted after delivery and in dispatches, not seconds: a delay of 1 skips this round and
    // receives the next.
    for (SPadObserverData* pObserver : m_Observers)
        if (pObserver->m_iDelay > 0) --pObserver->m_iDelay;
    UpdateIdle(bActivity, fStep);
}

void CPadObserverManager::UpdateIdle(bool bActivity, float fStep) {
    const IGameFlowServices& game = GetGameFlowServices();
    if (game.IsCutscenePlaying() || game.IsQTERunning() || game.IsLevelLoading() || game.IsAnimatedCameraWaiting())
        bActivity = true;
    // Without a sign-in manager the player counts as signed out, so the idle time stays 0.
    int32_t iState = CSignInManager::E_SIGNED_OUT;
    if (CSignInManager* pSignIn = CSignInManager::GetInstancePtr()) {
        // The lock covers only the read of the state and is released before the presence is
        // changed.
        std::lock_guard<std::recursive_mutex> lock(pSignIn->GetLock());
        iState = pSignIn->GetState();
    }
    if (iState != CSignInManager::E_SIGNED_IN && iState != CSignInManager::E_SIGNED_IN_ONLINE) {
        GetGameFlowServices().SetPresenceIdle(false);
        m_fIdleTime = 0.0f;
        return;
    }
    if (bActivity) {
        GetGameFlowServices().SetPresenceIdle(false);
        m_fIdleTime = 0.0f;
        return;
    }
    m_fIdleTime += fStep;
    // With a limit of 10 and steps of 4 the time runs 4, 8, 12 and the third call sets idle;
    // reaching the limit exactly is not enough.
    if (m_fIdleTime > m_fIdleLimit) GetGameFlowServices().SetPresenceIdle(true);
}
