// CGameManager: the reset when the user signs out, and the smaller services:
// floating experience numbers, spawnable classes, the freeze-clock forwards,
// trigger history and the display modes.
#include "game/flow/GameManager.h"

#include <cstdio>

#include "base/math/Random.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameModeBase.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIManager.h"
#include "services/achievements/AchievementManager.h"
#include "services/music/MusicManager.h"
#include "services/presence/RichPresenceManager.h"
#include "services/savedata/SaveDataManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Seconds a thrown number lives, and its rise in units per second.
constexpr float kPXLabelTime = 1.5f;
constexpr float kPXLabelRise = 150.0f;
// Times the credits' menu is popped when the user signs out during them.
constexpr int32_t kCreditsMenuPops = 3;

}  // namespace

void CGameManager::OnUserSignedOut() {
    // The save thread finishes; its device is released; a finished request is dropped.
    WaitForSaveThread();
    if (CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr()) pSaveData->WaitIdle();
    m_SaveRequest.DropDone();
    // A running boss rush is aborted.
    if (CBossRush* pBossRush = CBossRush::GetInstancePtr()) {
        if (pBossRush->IsInBossRush()) pBossRush->End(CBossRush::E_STATUS_ABORTED, false);
    }
    // Normal time.
    m_TimeScaleBlend.Start(1.0f, 1.0f, 0.0f, "");
    m_fTimeScale = 1.0f;
    CEngine::GetInstance()->SetTimeScale(1.0f);
    // The difficulty overrides back to "unset".
    m_fDamageToPlayerMultiplier = -1.0f;
    m_fDarkMagicLossMultiplier = -1.0f;
    m_fLightMagicLossMultiplier = -1.0f;
    m_fMinLifePct = -1.0f;
    m_fChickenProb = -1.0f;
    m_fChickenLife = -1.0f;
    // The per-user online state.
    if (CAchievementManager* pAchievements = CAchievementManager::GetInstancePtr()) pAchievements->Reset();
    if (CRichPresenceManager* pPresence = CRichPresenceManager::GetInstancePtr())
        pPresence->SetOverrideState(CRichPresenceManager::ClearedOverrideState());
    // Music stops; the sound system settles.
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->StopMusicNow();
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    if (sound::ISoundSystem* pSystem = pSound != nullptr ? pSound->GetSoundSystem() : nullptr) {
        pSystem->Update(0.0f);
        base::stats::SetStat("NUM_SOUNDS", static_cast<float>(pSystem->GetActiveActorCount()));
    }
    // Every scheduled call, persistent or not.
    CScheduledFunctionManager::GetInstance()->ClearByPersistence(false);
    CScheduledFunctionManager::GetInstance()->ClearByPersistence(true);
    ResetProfileData(CRntString(""));
    // Slates and rolling text still showing are ended.
    if (m_bShowingPresentationSlates) CallLuaFunction("Scenario.OnChapterIntroSlatesEnd", "b", true);
    if (m_bShowingRollingText) CallLuaFunction("Cutscenes.OnIntroRollingTestFinished", "f", 0.0f);
    // The credits' menu is closed.
    if (m_pCurrentMode != nullptr && m_pCurrentMode->GetName() == "CREDITS") {
        CallLuaFunction("menu_root.OnCreditsFinished", "");
        for (int32_t i = 0; i < kCreditsMenuPops; ++i) CallLuaFunction("menu_root.PopCurrentItem", "");
    }
    // Pending save and load requests are forgotten.
    m_bSaveRequested = false;
    m_bLoadRequested = false;
    m_ReadCompletion = CSaveDataRecord::SCompletion();
    m_ReadChapterNames.Clear();
    // The profile goes back to its defaults.
    m_Profile.m_Blackboard.Clear();
    ApplySettingsFromProfile();
    // The "InputState" pause request is lifted.
    static const CStrId s_idInputState("InputState");
    if (m_PauseRequests.Contains(s_idInputState)) SetPauseRequest(s_idInputState, true);
}

bool CGameManager::ThrowPX(float fValue, const CVector3D& vPosition) {
    if (!m_bFloatingLabelsEnabled) return false;
    const int32_t iOldEnd = m_iLabelEnd;
    const int32_t iNewEnd = iOldEnd + 1 >= kNumLabels ? 0 : iOldEnd + 1;
    SFloatingLabel& cleared = m_Labels[iNewEnd];
    cleared.fValue = -1.0f;
    cleared.fTimeLeft = -1.0f;
    ReleaseLabel(cleared);

    SFloatingLabel& label = m_Labels[iOldEnd];
    ReleaseLabel(label);
    label.fValue = fValue;
    label.fTimeLeft = kPXLabelTime;
    label.vVelocity = CVector3D(0.0f, kPXLabelRise, 0.0f);
    label.vPosition = vPosition;
    char szName[32];
    std::snprintf(szName, sizeof(szName), "ThrowPX%d", iOldEnd);
    label.display = CreateNumberLabel(szName);

    m_iLabelEnd = iNewEnd;
    // A full ring lost its oldest label above.
    if (m_iFirstLabel == iNewEnd) m_iFirstLabel = iNewEnd + 1 >= kNumLabels ? 0 : iNewEnd + 1;
    return true;
}

int32_t CGameManager::SpawneableIndex(int32_t iRandom, int32_t iCount) {
    if (iCount <= 0) return -1;
    return static_cast<int32_t>(static_cast<double>(iRandom & base::math::kRandMax) /
                                static_cast<double>(base::math::kRandMax) * static_cast<double>(iCount - 1));
}

CRntString CGameManager::GetRandomSpawneableCharClass() const {
    const int32_t iCount = m_SpawnableCharClasses.GetCount();
    if (iCount <= 0) return CRntString("");
    const int32_t iIndex = SpawneableIndex(base::math::Rand(), iCount);
    int32_t i = 0;
    for (const CRntString& sName : m_SpawnableCharClasses) {
        if (i++ == iIndex) return sName;
    }
    return CRntString("");
}

void CGameManager::EndFreezeClock(bool bFlag) {
    if (s_fWorldTimeScale == 1.0f) return;
    if (CIlvaroAttackComponent* pIlvaro = CIlvaroAttackComponent::Of(GetPlayer())) pIlvaro->EndFreezeClock(bFlag);
}

void CGameManager::SetClockScreenVisible(bool bVisible) {
    if (s_fWorldTimeScale == 1.0f) return;
    if (CIlvaroAttackComponent* pIlvaro = CIlvaroAttackComponent::Of(GetPlayer()))
        pIlvaro->SetClockScreenVisible(bVisible);
}

void CGameManager::SaveFreezeState() {
    if (CIlvaroAttackComponent* pIlvaro = CIlvaroAttackComponent::Of(GetPlayer())) pIlvaro->SaveFreezeState();
}

void CGameManager::RestoreFreezeState() {
    if (CIlvaroAttackComponent* pIlvaro = CIlvaroAttackComponent::Of(GetPlayer())) pIlvaro->RestoreFreezeState();
}

void CGameManager::ResetTriggerHistory() {
    // No level loaded.
    if (m_pScenario == nullptr) return;
    for (CEntity* pEntity : m_pScenario->GetTriggers()) {
        if (CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pEntity))
            pTrigger->ForgetPreviousPosition();
    }
}

bool CGameManager::FindVideoMode(int iWidth, int iHeight, int& iIndex) {
    const CEngine* pEngine = CEngine::GetInstance();
    for (int i = 0; i < pEngine->GetVideoModeCount(); ++i) {
        int iModeWidth = 0;
        int iModeHeight = 0;
        if (pEngine->GetVideoMode(i, iModeWidth, iModeHeight) && iModeWidth == iWidth && iModeHeight == iHeight) {
            iIndex = i;
            return true;
        }
    }
    return false;
}

bool CGameManager::ApplyScreenResolution(int iIndex, bool bFullScreen) {
    if (!CEngine::GetInstance()->SetVideoMode(iIndex, bFullScreen)) return false;
    // The GUI manager exists once the game's start-up made it.
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->ApplyScreenSize();
    return true;
}
