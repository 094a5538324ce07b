// CIngameMenuMode: the pause menu's bracket around the frozen level.
#include "game/flow/modes/IngameMenuMode.h"

#include "base/global/StrId.h"
#include "engine/facade/Engine.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "game/components/objects/sound/EntitySoundActors.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/IngameMode.h"
#include "game/flow/modes/ModeSupport.h"
#include "game/world/fader/ScreenFader.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/scoreboards/BossRush.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// Freezes and blurs the level while the pause menu is up, then gives it back or hands it over for
// unloading. Enter stops the scene, the world sounds and the messages when the in-game mode came
// before, Update raises the blur frame by frame, and Exit picks the way out by the next mode's
// name. CloseMenu reverses Enter's effects from state kept in members, so it runs before Exit
// resets the opened-from-start flag.
constexpr const char* kModeName = "INGAME_MENU";
constexpr const char* kIngameModeName = "INGAME";
// Sound actors an entity's components hold: two positional, one area, one trap.
constexpr int32_t kMaxEntitySoundActors = 4;
// The longest play-time step of a frame, in s.
constexpr float kMaxPlayTimeStep = 1.0f;

bool IsMode(const CRntString& sName, const char* szMode) { return CRntString::Compare(sName.CStr(), szMode) == 0; }

CGameManager& Manager() { return CGameManager::Get(); }

void SetSlotBlur(float fLevel) {
    const float aValue[4] = {fLevel, 0.0f, 0.0f, 0.0f};
    CEngine::GetInstance()->SetSceneSlotOption(0, engine::render::services::PostprocessParamNames.blurLevel, aValue);
}

// Mutes or unmutes the sound actors of every entity of both hashes.
void MuteWorldSounds(bool bMute) {
    CGameManager& manager = Manager();
    for (const CGameManager::TEntityHash* pHash : {&manager.GetEntities(), &manager.GetItemEntities()}) {
        for (auto* pElement = pHash->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
            CEntity* pEntity = pElement->GetValue();
            if (pEntity == nullptr) continue;
            sound::ISoundActor* apActors[kMaxEntitySoundActors] = {};
            const int32_t iCount = CollectEntitySoundActors(*pEntity, apActors, kMaxEntitySoundActors);
            for (int32_t i = 0; i < iCount; ++i) {
                if (apActors[i] == nullptr) continue;
                if (bMute) {
                    apActors[i]->Mute();
                } else {
                    apActors[i]->Unmute();
                }
            }
        }
    }
}

bool IsMessageManagerEnabled() {
    const GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    return pMessages != nullptr && pMessages->IsEnabled();
}

}  // namespace

CIngameMenuMode::CIngameMenuMode() : CGameModeBase(kModeName), m_sClosingCallback("") {}

CIngameMenuMode::~CIngameMenuMode() = default;

bool CIngameMenuMode::IsTravelBookOpened() {
    CProps result;
    bool bOpen = false;
    CallLuaFunctionWithResults("ingame_tab_selector.IsTravelBookOpened", &result, "");
    // bOpen starts false, and both GetBool's result and the value must be true, so a script
    // without an answer counts as closed.
    return result.GetBool(CRntString("Open"), bOpen, false) && bOpen;
}

void CIngameMenuMode::Enter(const CRntString& sPrevious) {
    CGameModeBase::Enter(sPrevious);
    m_fBlurLevel = 0.0f;
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        if (input::CKeyboardPadXInput* pKeyboard = pInput->GetKeyboardPad()) pKeyboard->SelectKeysCfg(CStrId("Menu"));
    }
    modes::FlushInput();
    // The freeze below applies to a level left by the in-game mode; from another mode, Enter ends
    // with the keys, blur level and input reset.
    if (!IsMode(sPrevious, kIngameModeName)) return;

    Manager().SetClockScreenVisible(false);
    // Kept before disabling, so that CloseMenu restores the earlier state and does not switch on
    // messages that were off already.
    m_bMessagesWereShown = IsMessageManagerEnabled() ? 1 : 0;
    // Disabling suspends the shown message.
    if (m_bMessagesWereShown != 0) GUI::CGUIManager::FindMessageManager()->SetEnabled(false);
    MuteWorldSounds(true);
    CEngine::GetInstance()->EnableSceneUpdate(0, false);
}

void CIngameMenuMode::Update(float fDt) {
    // While paused only the calls added to run while paused count down.
    CScheduledFunctionManager::GetInstance()->Update(true, fDt);
    CGameManager& manager = Manager();
    // OpenIngameMenu clears this flag, so a menu opened that way adds no play time; Exit sets it
    // again for the next visit.
    if (m_bCountPlayTime != 0) {
        float fStep = static_cast<float>(CFrameTimer::GetInstance()->GetElapsed()) / 1000.0f;
        // Elapsed milliseconds become seconds, then are capped: 16 adds 0.016, while a stall of
        // 2500 adds 1 instead of 2.5.
        if (fStep > kMaxPlayTimeStep) fStep = kMaxPlayTimeStep;
        manager.SetTotalPlayTime(manager.GetTotalPlayTime() + fStep);
    }
    if (CBossRush* pBossRush = CBossRush::GetInstancePtr()) pBossRush->TryUpload();

    const CScreenFader* pFader = manager.GetScreenFader();
    if (pFader != nullptr && pFader->IsFadedOut()) {
        m_fBlurLevel = 0.0f;
    } else {
        const float t = 4.0f * fDt;
        // Moves the level a share t of the way to 1. At fDt 0.05, t is 0.2 and the level goes 0,
        // 0.2, 0.36. From fDt 0.25 up, t is 1 or more and would overshoot, so the level is set to
        // 1.
        m_fBlurLevel = t >= 1.0f ? 1.0f : t + (1.0f - t) * m_fBlurLevel;
    }
    SetSlotBlur(m_fBlurLevel);
}

void CIngameMenuMode::Exit(const CRntString& sNext) {
    if (!m_sClosingCallback.IsEmpty()) {
        // The scripts are being reset on a sign-out: nothing of the menu is told.
        if (!IsMode(sNext, "SIGNOUT")) CallLuaFunction(m_sClosingCallback.CStr(), "");
        // Cleared even when the call was skipped, so a callback installed for one opening does not
        // run at a later Exit.
        m_sClosingCallback = "";
    }
    CGameModeBase* pIngame = Manager().GetGameMode(CRntString(kIngameModeName));
    if (IsMode(sNext, "MAINMENU") || IsMode(sNext, "SIGNOUT")) {
        if (pIngame != nullptr) {
            // CloseMenu walks the entities and asks what object the player uses, so it has to come
            // before the in-game mode's Exit unloads the level.
            CloseMenu();
            // The in-game mode restores its GUI, then leaves the level as for the main menu.
            pIngame->Enter(CRntString(kModeName));
            pIngame->Exit(CRntString("MAINMENU"));
            m_fBlurLevel = 0.0f;
            SetSlotBlur(0.0f);
        }
    } else if (IsMode(sNext, kIngameModeName)) {
        // The in-game mode's UpdateBlur takes over from 1 and fades down, so this branch writes
        // nothing to the slot.
        if (auto* pPlay = dynamic_cast<CIngameMode*>(pIngame)) pPlay->SetBlurLevel(1.0f);
        CloseMenu();
    }
    m_bCountPlayTime = 1;
    m_bOpenedFromStart = 0;
}

void CIngameMenuMode::CloseMenu() {
    if (m_bOpenedFromStart != 0) CallLuaFunction("menu_root.PopAllItems", "");
    Manager().SetClockScreenVisible(true);
    CEngine::GetInstance()->EnableSceneUpdate(0, true);
    const bool bWereShown = m_bMessagesWereShown != 0;
    // Enabling resumes the suspended message, disabling suspends the shown one.
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    if (pMessages != nullptr && pMessages->IsEnabled() != bWereShown) pMessages->SetEnabled(bWereShown);
    // Uses the same test as the in-game mode's Exit, which leaves the streams running at a message
    // giver; if the two differed, paused streams could stay paused.
    if (!CIngameMode::IsPlayerAtMessageGiver()) {
        const sound::CSoundManager* pSoundManager = sound::CSoundManager::GetInstancePtr();
        if (sound::ISoundSystem* pSound = pSoundManager != nullptr ? pSoundManager->GetSoundSystem() : nullptr)
            pSound->ResumeAllStreams();
    }
    MuteWorldSounds(false);
}
