// CGameManager: the game modes, their switch and the manager's pad observer.
#include "game/flow/GameManager.h"

#include "base/mem/Memory.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/modes/CreditsMode.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/modes/IntroLogosMode.h"
#include "game/flow/modes/MainMenuMode.h"
#include "game/flow/modes/RecoveryMode.h"
#include "game/flow/modes/SignOutMode.h"
#include "services/input/PadDefs.h"

using base::global::CRntString;

namespace {

// Buttons of the manager's pad observer.
constexpr uint32_t kBackButton = input::PadButtonBit(input::E_PAD_CIRCLE);      // 1: the pad's back button
// kIgnoredButton has no case in ProcessPadEvents. It stands here because the observer's mask
// includes that button, so its events arrive and fall to the default.
constexpr uint32_t kSelectButton = input::PadButtonBit(input::E_PAD_SELECT);    // 4
constexpr uint32_t kStartButton = input::PadButtonBit(input::E_PAD_START);      // 8
constexpr uint32_t kIgnoredButton = input::PadButtonBit(input::E_PAD_L3);       // 0x2000
constexpr uint32_t kAnalogFirst = input::PadButtonBit(input::E_PAD_LSTICK_X);   // 0x200000
constexpr uint32_t kAnalogSecond = input::PadButtonBit(input::E_PAD_LSTICK_Y);  // 0x400000

constexpr int32_t kDefaultPackReleaseMode = 2;

}  // namespace

// ProcessPadEvents can only handle buttons the mask lets through, so the mask in the header and
// the list above must change together. The bits add up to 1 + 4 + 8 + 0x2000 + 0x200000 + 0x400000
// = 0x60200D.
static_assert(CGameManager::kPadObserverMask ==
              (kBackButton | kSelectButton | kStartButton | kIgnoredButton | kAnalogFirst | kAnalogSecond));

// The manager owns the mode only when this returns true. On false the caller still has to delete
// it, as AddNewGameMode does. Init runs after the insertion, so a mode can already be found by
// name from its own Init.
bool CGameManager::AddGameMode(CGameModeBase* pMode, bool bInit) {
    PROJECT_ASSERT(pMode != nullptr);
    if (GetGameMode(pMode->GetName()) != nullptr) return false;  // the name is taken
    if (m_Modes.PushBack(pMode) == nullptr) return false;        // out of memory
    if (bInit) pMode->Init();
    return true;
}

namespace {

// Makes a mode and registers it; a mode the manager refuses is deleted.
template <class TMode>
void AddNewGameMode(CGameManager& manager, bool bInit) {
    CGameModeBase* pMode = base::mem::New<TMode>(base::mem::E_ALLOC_LOGIC);
    if (!manager.AddGameMode(pMode, bInit)) base::mem::Delete(pMode);
}

}  // namespace

// A mode has to be in the list before SwitchGameMode can find it. Calling this again without
// DeleteGameModes keeps the registered modes: their names are taken, so the new objects are
// refused and deleted.
void CGameManager::CreateGameModes() {
    // The first five get their Init; "INTROLOGOS", "RECOVERY" and "SIGNOUT" do not.
    AddNewGameMode<CIngameMode>(*this, true);
    AddNewGameMode<CMainMenuMode>(*this, true);
    AddNewGameMode<CIngameMenuMode>(*this, true);
    AddNewGameMode<CCutsceneMode>(*this, true);
    AddNewGameMode<CCreditsMode>(*this, true);
    AddNewGameMode<CIntroLogosMode>(*this, false);
    AddNewGameMode<CRecoveryMode>(*this, false);
    AddNewGameMode<CSignOutMode>(*this, false);
}

void CGameManager::DeleteGameModes() {
    // Cleared first so that nothing reaches a deleted mode through the current pointer. The
    // current mode gets no Exit call here.
    m_pCurrentMode = nullptr;
    while (!m_Modes.IsEmpty()) {
        CGameModeBase* pMode = m_Modes.GetHead()->m_value;
        // The node leaves the list before its mode is deleted, so a lookup made during the
        // destructor can't return the dying mode.
        m_Modes.PopFront();
        base::mem::Delete(pMode);
    }
}

CGameModeBase* CGameManager::GetGameMode(const CRntString& sName) const {
    for (auto* pNode = m_Modes.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        const CRntString& sMode = pNode->m_value->GetName();
        // Length and hash are cheap to compare and rule out nearly all other names. The full
        // comparison below settles two names that happen to share both.
        if (sMode.GetLength() != sName.GetLength() || sMode.GetFoldedHash() != sName.GetFoldedHash()) continue;
        if (CRntString::Compare(sMode.CStr(), sName.CStr()) == 0) return pNode->m_value;
    }
    return nullptr;
}

const char* CGameManager::GetCurrentGameModeName() const {
    return m_pCurrentMode != nullptr ? m_pCurrentMode->GetName().CStr() : "";
}

// Only records the wish; the modes change in SwitchGameMode. A second request before that replaces
// the first. The name isn't checked here, and unload flags or a pack release mode set before this
// call are lost, so set them afterwards.
void CGameManager::RequestGameMode(const CRntString& sName) {
    m_sRequestedMode = sName;
    m_bModeChangePending = true;
    m_iUnloadFlags = 0;
    m_iPackReleaseMode = kDefaultPackReleaseMode;
}

void CGameManager::CancelModeRequest() {
    // With nothing pending, the unload flags and the release mode keep their values.
    if (!m_bModeChangePending) return;
    m_bModeChangePending = false;
    m_sRequestedMode = "";
    m_iUnloadFlags = 0;
    m_iPackReleaseMode = kDefaultPackReleaseMode;
}

void CGameManager::SwitchGameMode() {
    if (!m_bModeChangePending) return;
    // A copy: Exit and Enter may request the next mode.
    const CRntString sRequested = m_sRequestedMode;
    // The request is used up before Exit and Enter run. Clearing it after them would wipe out a
    // request they make, which now waits for the next call.
    m_sRequestedMode = "";
    m_bModeChangePending = false;
    // Scripts may request a mode that does not exist.
    CGameModeBase* pMode = GetGameMode(sRequested);
    // An unknown name ends the switch before Exit, so the current mode goes on running and the
    // request isn't tried again.
    PROJECT_GUARD(pMode != nullptr, "game");
    // On the first switch there is no mode to leave, and m_sPreviousMode keeps the value it had.
    // Requesting the current mode again runs Exit and then Enter on the same object.
    if (m_pCurrentMode != nullptr) {
        m_sPreviousMode = m_pCurrentMode->GetName();
        m_pCurrentMode->Exit(sRequested);
    }
    // Set between the two calls: during Exit the old mode is still current, during Enter the new
    // one is.
    m_pCurrentMode = pMode;
    pMode->Enter(m_sPreviousMode);
    // Local copies keep both strings alive for the whole script call, even if the callback leads
    // to a change of m_sPreviousMode.
    const CRntString sPrevious = m_sPreviousMode;
    const CRntString sNew = pMode->GetName();
    CallLuaFunction("guicallbacks.OnGameModeChanged", "ss", sPrevious.CStr(), sNew.CStr());
}

bool CGameManager::IsGameModePaused() const { return m_pCurrentMode != nullptr && m_pCurrentMode->IsPaused(); }

// False for a mode that isn't paused, whatever its own answer. IsGameModePaused also covers the
// null mode, so it has to be tested first.
bool CGameManager::GameModeStepsWhilePaused() const {
    return IsGameModePaused() && m_pCurrentMode->UpdatesWhilePaused();
}

void CGameManager::ProcessPadEvents() {
    bool bStart = false;
    bool bBack = false;
    // Both values start at zero in each call, so a mode with analog input enabled receives (0, 0)
    // when no stick event came in.
    float fFirst = 0.0f;
    float fSecond = 0.0f;
    // The counter may run past the array, so only the kMaxEvents stored entries are read.
    const int32_t iCount = m_PadObserver.m_iEventCount < SPadObserverData::kMaxEvents ? m_PadObserver.m_iEventCount
                                                                                      : SPadObserverData::kMaxEvents;
    for (int32_t i = 0; i < iCount; ++i) {
        const SPadEvent& event = m_PadObserver.m_aEvents[i];
        const bool bPressed = event.m_iKind == E_PAD_EVENT_PRESSED;
        if (event.m_uButton == kBackButton && bPressed) {
            bBack = true;
            continue;
        }
        switch (event.m_uButton) {
            case kSelectButton:
                // Select is passed on at once, for each press in the queue, whereas start and back
                // are gathered and handled once after the loop.
                if (bPressed && m_pCurrentMode != nullptr && m_pCurrentMode->IsSelectButtonEnabled())
                    m_pCurrentMode->OnSelectPressed();
                break;
            case kStartButton:
                if (bPressed) bStart = true;
                break;
            // The last event of an axis wins: 0.2 followed by 0.5 gives 0.5.
            case kAnalogFirst: fFirst = event.m_fValue; break;
            case kAnalogSecond: fSecond = event.m_fValue; break;
            default: break;
        }
    }
    // Emptied even when there is no mode, so old presses don't reach the first mode later.
    m_PadObserver.m_iEventCount = 0;
    if (m_pCurrentMode == nullptr) return;  // before the first mode
    // Start beats back. If both were pressed since the last call, back is dropped, even when the
    // mode has its start button disabled.
    if (bStart) {
        if (m_pCurrentMode->IsStartButtonEnabled()) m_pCurrentMode->OnStartPressed();
    } else if (bBack) {
        if (m_pCurrentMode->IsBackButtonEnabled()) m_pCurrentMode->OnBackPressed();
    }
    // A handler above may have switched nothing yet: the mode stays current until SwitchGameMode.
    if (m_pCurrentMode->IsAnalogInputEnabled()) m_pCurrentMode->OnAnalogInput(fFirst, fSecond);
}

void CGameManager::RegisterPadObserver() {
    if (m_PadObserver.m_iDelay < 1) m_PadObserver.m_iDelay = 1;
    // The registry keeps one registration per observer.
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->AddObserver(&m_PadObserver);
}

// The registry was given the address of a member, so this must run before the manager goes away.
void CGameManager::UnregisterPadObserver() {
    if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_PadObserver);
}
