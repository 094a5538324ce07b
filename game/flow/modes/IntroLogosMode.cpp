// CIntroLogosMode: the splash sequence of the start.
#include "game/flow/modes/IntroLogosMode.h"

#include "app/music/MusicManager.h"
#include "app/window/ScreenSizes.h"
#include "engine/facade/Engine.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/flow/modes/ModeSupport.h"
#include "gui/SGuiSeams.h"

using base::global::CRntString;

namespace {

constexpr int32_t kSplashSlot = 2;
constexpr const char* kAutoSaveText = "#GUI_SAVEICON01#||||||||#GUI_SAVEICON02#";

int32_t CurrentLanguage() {
    const CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr();
    return pLiterals != nullptr ? pLiterals->GetCurrentLanguage() : CLiteralTable::kNoLanguage;
}

}  // namespace

CIntroLogosMode::CIntroLogosMode() : CGameModeBase("INTROLOGOS") {}

void CIntroLogosMode::Init() {
    m_bStartButtonEnabled = 1;
    m_iStage = E_STAGE_NONE;
    m_fTimer = 0.0f;
    m_fHoldTime = 0.0f;
    m_bFadingOut = 0;
    m_fFadeTime = 2.0f;
}

void CIntroLogosMode::OnStartPressed() { CallLuaFunction("Init.LoadNewGame", ""); }

void* CIntroLogosMode::GetSplash(int32_t iStage) const {
    switch (iStage) {
        case E_STAGE_LEGAL: return m_pLegalNotice;
        case E_STAGE_JAPANESE: return m_pJapaneseNotice;
        case E_STAGE_PUBLISHER: return m_pPublisherLogo;
        case E_STAGE_ENGINE: return m_pEngineLogo;
        case E_STAGE_AUTOSAVE: return m_pAutoSaveLabel;
        default: return nullptr;
    }
}

void* CIntroLogosMode::MakeSplash(const char* szName, const char* szItem) {
    void* pSprite = g_GuiSeams.CreateSprite != nullptr ? g_GuiSeams.CreateSprite(szName) : nullptr;
    if (pSprite == nullptr) return nullptr;  // no GUI behind the seam
    if (g_GuiSeams.SetSpriteItem != nullptr) g_GuiSeams.SetSpriteItem(pSprite, szItem);
    if (g_GuiSeams.AddDisplayChild != nullptr) g_GuiSeams.AddDisplayChild(m_pIntroContainer, pSprite);
    modes::SetEnabled(pSprite, false);
    return pSprite;
}

void CIntroLogosMode::BuildGUI() {
    m_pIntroContainer = g_GuiSeams.CreateDisplayObjectContainer != nullptr
                            ? g_GuiSeams.CreateDisplayObjectContainer("IntroLogos")
                            : nullptr;
    if (m_pIntroContainer != nullptr) {
        if (g_GuiSeams.AddDisplayChild != nullptr) g_GuiSeams.AddDisplayChild(nullptr, m_pIntroContainer);
        // The black background behind the splashes.
        void* pBackground = g_GuiSeams.CreateSprite != nullptr ? g_GuiSeams.CreateSprite("BackGround") : nullptr;
        if (pBackground != nullptr) {
            if (g_GuiSeams.SetSpriteItem != nullptr) g_GuiSeams.SetSpriteItem(pBackground, "WhiteSquare");
            if (g_GuiSeams.SetDisplayTint != nullptr) g_GuiSeams.SetDisplayTint(pBackground, 0.0f, 0.0f, 0.0f, 1.0f);
            if (g_GuiSeams.AddDisplayChild != nullptr) g_GuiSeams.AddDisplayChild(m_pIntroContainer, pBackground);
        }
        m_pLegalNotice = MakeSplash("LegalSplash", "splashlegal");
        m_pJapaneseNotice = MakeSplash("AntiPiracyJapSplash", "splashantipiracyjap");
        m_pPublisherLogo = MakeSplash("BrisaltSplash", "splashbrisalt");
        m_pEngineLogo = MakeSplash("EngineSplash", "splashengine");
        m_pAutoSaveLabel = g_GuiSeams.CreateLabel != nullptr ? g_GuiSeams.CreateLabel("AutoSaveLabel") : nullptr;
        if (m_pAutoSaveLabel != nullptr) {
            if (g_GuiSeams.SetLabelStyle != nullptr) g_GuiSeams.SetLabelStyle(m_pAutoSaveLabel, "BigDescriptionLabel");
            if (g_GuiSeams.PlaceDisplay != nullptr) g_GuiSeams.PlaceDisplay(m_pAutoSaveLabel, 0.0f, 0.0f);
            if (g_GuiSeams.SetLabelText != nullptr) g_GuiSeams.SetLabelText(m_pAutoSaveLabel, kAutoSaveText);
            if (g_GuiSeams.AddDisplayChild != nullptr) g_GuiSeams.AddDisplayChild(m_pIntroContainer, m_pAutoSaveLabel);
            modes::SetEnabled(m_pAutoSaveLabel, false);
        }
    }
    modes::ShowStage("Scene");
    modes::RefreshRoot();
}

void CIntroLogosMode::DestroyGUI() {
    // The container takes its children with it.
    modes::DeleteDisplay(m_pIntroContainer);
    m_pAutoSaveLabel = nullptr;
    m_pJapaneseNotice = nullptr;
    m_pLegalNotice = nullptr;
    m_pPublisherLogo = nullptr;
    m_pEngineLogo = nullptr;
    modes::ShowStage("Scene");
    modes::RefreshRoot();
}

void CIntroLogosMode::Enter(const CRntString& sPrevious) {
    CGameModeBase::Enter(sPrevious);
    Init();
    CEngine::GetInstance()->GetSceneSlotViewport(kSplashSlot, m_SavedViewport);
    CEngine::GetInstance()->SetSceneSlotColorClear(kSplashSlot, true);
    modes::SelectKeysCfg("Menu");
    modes::FlushInput();
    BuildGUI();
    CGameManager::Get().CreateMainCamera();
    m_iStage = modes::SameName(sPrevious, "CUTSCENE") ? E_STAGE_CUTSCENE : E_STAGE_NONE;
    Advance();
}

void CIntroLogosMode::SetFullScreenViewport() const {
    d3d9::D3DVIEWPORT9 viewport;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = GetOutputWidth();
    viewport.Height = GetOutputHeight();
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    CEngine::GetInstance()->SetSceneSlotViewport(kSplashSlot, viewport);
}

void CIntroLogosMode::Advance() {
    modes::SetEnabled(GetSplash(m_iStage), false);
    if (m_iStage == E_STAGE_LEGAL && CurrentLanguage() != kJapaneseLanguage) m_iStage = E_STAGE_JAPANESE;
    const int32_t iOld = m_iStage;
    ++m_iStage;
    CGameManager& manager = CGameManager::Get();
    switch (iOld) {
        case E_STAGE_NONE:
        case E_STAGE_LEGAL:
        case E_STAGE_JAPANESE:
        case E_STAGE_CUTSCENE:
            SetFullScreenViewport();
            modes::SetEnabled(GetSplash(m_iStage), true);
            break;
        case E_STAGE_PUBLISHER:
            if (auto* pCutscene = dynamic_cast<CCutsceneMode*>(manager.GetGameMode(CRntString("CUTSCENE")))) {
                pCutscene->SetIntro(true);
                pCutscene->RequestCutscene(CRntString(kIntroCutscene), false, false);
            }
            manager.RequestGameMode(CRntString("CUTSCENE"));
            break;
        case E_STAGE_ENGINE:
            CEngine::GetInstance()->SetSceneSlotViewport(kSplashSlot, m_SavedViewport);
            modes::SetEnabled(m_pAutoSaveLabel, true);
            CallLuaFunction("saving_message.OnTutorialStarted", "");
            break;
        default: break;
    }
    if (iOld <= E_STAGE_JAPANESE) {
        m_fHoldTime = 4.0f;
        m_fFadeTime = 1.0f;
    } else if (iOld == E_STAGE_CUTSCENE) {
        m_fHoldTime = 3.0f;
        m_fFadeTime = 1.0f;
    } else if (iOld == E_STAGE_ENGINE) {
        m_fHoldTime = 3.0f;
        m_fFadeTime = 0.5f;
    }
    m_fTimer = 0.0f;
    m_bFadingOut = 0;
    if (m_iStage != E_STAGE_CUTSCENE) modes::FadeInFromBlack(kFadeInDelay, kFadeInTime);
}

void CIntroLogosMode::Update(float fDt) {
    if (m_iStage >= E_STAGE_DONE) {
        CGameManager::Get().RequestGameMode(CRntString("MAINMENU"));
        return;
    }
    if (m_iStage == E_STAGE_CUTSCENE) {
        CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
        if (pPlayer != nullptr && (pPlayer->IsPlaying() || pPlayer->IsStartPending())) pPlayer->Update(fDt);
        return;
    }
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->StopMusic(-1.0f);
    m_fTimer += fDt;
    if (m_fTimer <= m_fHoldTime) return;
    if (m_bFadingOut == 0) {
        modes::FadeOutToBlack(m_fFadeTime - 0.1f);
        if (m_iStage == E_STAGE_AUTOSAVE) CallLuaFunction("saving_message.OnTutorialFinished", "");
        m_bFadingOut = 1;
    }
    if (m_fTimer > m_fHoldTime + m_fFadeTime + 0.1f) Advance();
}

void CIntroLogosMode::Exit(const CRntString& /*sNext*/) {
    DestroyGUI();
    CEngine::GetInstance()->SetSceneSlotViewport(kSplashSlot, m_SavedViewport);
    CEngine::GetInstance()->SetSceneSlotColorClear(kSplashSlot, false);
    modes::UnloadGame(1);
}
