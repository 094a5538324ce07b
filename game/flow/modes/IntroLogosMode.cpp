// CIntroLogosMode: the splash sequence of the start.
#include "game/flow/modes/IntroLogosMode.h"

#include "engine/facade/Engine.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/CutsceneMode.h"
#include "game/flow/modes/ModeSupport.h"
#include "gui/widgets/Label.h"
#include "services/music/MusicManager.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;

namespace {

constexpr int32_t kSplashSlot = 2;
constexpr const char* kAutoSaveText = "#GUI_SAVEICON01#||||||||#GUI_SAVEICON02#";

// The table is asked through its nullable instance pointer, so a splash can advance before the
// literals exist; kNoLanguage then stands for the language.
int32_t CurrentLanguage() {
    const CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr();
    return pLiterals != nullptr ? pLiterals->GetCurrentLanguage() : CLiteralTable::kNoLanguage;
}

}  // namespace

CIntroLogosMode::CIntroLogosMode() : CGameModeBase("INTROLOGOS") {}

// Enter runs this before it picks the stage, so coming back from the cutscene starts with no timer
// or fade flag left over from the first half. The hold and fade times set here are placeholders
// until Advance sets those of the first splash.
void CIntroLogosMode::Init() {
    m_bStartButtonEnabled = 1;
    m_iStage = E_STAGE_NONE;
    m_fTimer = 0.0f;
    m_fHoldTime = 0.0f;
    m_bFadingOut = 0;
    m_fFadeTime = 2.0f;
}

void CIntroLogosMode::OnStartPressed() { CallLuaFunction("Init.LoadNewGame", ""); }

// The stages without a splash (none, cutscene, done) give null. Advance passes the result straight
// on to SetEnabled, on its first call with the stage at -1.
GUI::CDisplayObject* CIntroLogosMode::GetSplash(int32_t iStage) const {
    switch (iStage) {
        case E_STAGE_LEGAL: return m_legalNotice.Get();
        case E_STAGE_JAPANESE: return m_japaneseNotice.Get();
        case E_STAGE_PUBLISHER: return m_publisherLogo.Get();
        case E_STAGE_ENGINE: return m_engineLogo.Get();
        case E_STAGE_AUTOSAVE: return m_autoSaveLabel.Get();
        default: return nullptr;
    }
}

GUI::CDisplayObjectRef CIntroLogosMode::MakeSplash(const char* szName, const char* szItem) {
    GUI::CDisplayObject* pSprite = modes::CreateSprite(szName, szItem);
    if (pSprite == nullptr) return GUI::CDisplayObjectRef();  // the skin may lack the logo
    // A refused sprite is already destroyed by AddChild, so the pointer must not be used after a
    // false return; the empty handle makes the stage run without a picture.
    if (!modes::AddChild(m_introContainer.Get(), pSprite)) return GUI::CDisplayObjectRef();
    modes::SetEnabled(pSprite, false);
    return GUI::CDisplayObjectRef(pSprite);
}

void CIntroLogosMode::BuildGUI() {
    m_introContainer = GUI::CDisplayObjectRef(modes::CreateContainer("IntroLogos"));
    GUI::CDisplayObject* pContainer = m_introContainer.Get();
    // The null parent means the GUI root. If the root refuses the container, it is destroyed and
    // the whole block is skipped, leaving the splash handles empty.
    if (pContainer != nullptr && modes::AddChild(nullptr, pContainer)) {
        // The black background behind the splashes.
        GUI::CDisplayObject* pBackground = modes::CreateSprite("BackGround", "WhiteSquare");
        if (pBackground != nullptr) {
            pBackground->SetColor(engine::spatial::CColor(0.0f, 0.0f, 0.0f, 1.0f));
            // The background is added before the splashes and stays enabled. No handle is kept,
            // because it goes when the container is deleted.
            modes::AddChild(pContainer, pBackground);
        }
        m_legalNotice = MakeSplash("LegalSplash", "splashlegal");
        m_japaneseNotice = MakeSplash("AntiPiracyJapSplash", "splashantipiracyjap");
        m_publisherLogo = MakeSplash("BrisaltSplash", "splashbrisalt");
        m_engineLogo = MakeSplash("EngineSplash", "splashengine");
        GUI::CLabel* pLabel = GUI::CLabel::Create("AutoSaveLabel");
        if (pLabel != nullptr) {
            pLabel->SetSkinItemTypeName(CRntString("BigDescriptionLabel"));
            modes::Place(pLabel, 0.0f, 0.0f);
            pLabel->SetText(CRntString(kAutoSaveText));
            // The label is set up completely before this call, since a refusal destroys it; the
            // handle is taken only once the container has it.
            if (modes::AddChild(pContainer, pLabel)) {
                modes::SetEnabled(pLabel, false);
                m_autoSaveLabel = GUI::CDisplayObjectRef(pLabel);
            }
        }
    }
    modes::ShowStage("Scene");
    modes::RefreshRoot();
}

void CIntroLogosMode::DestroyGUI() {
    // The container takes its children with it.
    modes::DeleteDisplay(m_introContainer);
    m_autoSaveLabel.Reset();
    m_japaneseNotice.Reset();
    m_legalNotice.Reset();
    m_publisherLogo.Reset();
    m_engineLogo.Reset();
    modes::ShowStage("Scene");
    modes::RefreshRoot();
}

void CIntroLogosMode::Enter(const CRntString& sPrevious) {
    CGameModeBase::Enter(sPrevious);
    Init();
    // The viewport must be saved before Advance makes it full screen, or Exit would put back the
    // splash viewport instead of the earlier one.
    CEngine::GetInstance()->GetSceneSlotViewport(kSplashSlot, m_SavedViewport);
    CEngine::GetInstance()->SetSceneSlotColorClear(kSplashSlot, true);
    modes::SelectKeysCfg("Menu");
    modes::FlushInput();
    BuildGUI();
    CGameManager::Get().CreateMainCamera();
    // This is the stage before the one to show, because Advance steps first: -1 becomes 0, the
    // legal notice, and 3 becomes 4, the engine logo.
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

// Leaves the current stage and sets up the next one. The switch and the times below go by the
// stage being left, not by the new one.
void CIntroLogosMode::Advance() {
    modes::SetEnabled(GetSplash(m_iStage), false);
    // Outside Japanese the notice counts as already shown: stage 0 is raised to 1 here and to 2
    // below, so the publisher's logo follows the legal notice directly. In Japanese 0 simply
    // becomes 1.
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
            // The intro flag and the cutscene are handed to the cutscene mode before the mode
            // change is requested, so they are in place when it is entered.
            if (auto* pCutscene = dynamic_cast<CCutsceneMode*>(manager.GetGameMode(CRntString("CUTSCENE")))) {
                pCutscene->SetIntro(true);
                pCutscene->RequestCutscene(CRntString(kIntroCutscene), false, false);
            }
            manager.RequestGameMode(CRntString("CUTSCENE"));
            break;
        case E_STAGE_ENGINE:
            // The engine logo was the last full-screen splash; the autosave label is shown in the
            // saved viewport. The script call here is matched by "OnTutorialFinished" when the
            // label starts to fade.
            CEngine::GetInstance()->SetSceneSlotViewport(kSplashSlot, m_SavedViewport);
            modes::SetEnabled(m_autoSaveLabel, true);
            CallLuaFunction("saving_message.OnTutorialStarted", "");
            break;
        default: break;
    }
    // The times belong to the stage just entered: 4 s and 1 s for the two notices and the
    // publisher's logo, 3 s and 1 s for the engine logo, 3 s and 0.5 s for the autosave notice.
    // Entering the cutscene stage sets none, as Update does not run the timer there.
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
    // The request is repeated on each update until the manager leaves this mode.
    if (m_iStage >= E_STAGE_DONE) {
        CGameManager::Get().RequestGameMode(CRntString("MAINMENU"));
        return;
    }
    if (m_iStage == E_STAGE_CUTSCENE) {
        CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
        // Until the mode changes, the cutscene player is driven from here, and the splash timer
        // stands still.
        if (pPlayer != nullptr && (pPlayer->IsPlaying() || pPlayer->IsStartPending())) pPlayer->Update(fDt);
        return;
    }
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) pMusic->StopMusic(-1.0f);
    m_fTimer += fDt;
    if (m_fTimer <= m_fHoldTime) return;
    // The flag lets the fade and the script call start once per splash; Advance clears it.
    if (m_bFadingOut == 0) {
        modes::FadeOutToBlack(m_fFadeTime - 0.1f);
        if (m_iStage == E_STAGE_AUTOSAVE) CallLuaFunction("saving_message.OnTutorialFinished", "");
        m_bFadingOut = 1;
    }
    // With a hold of 4 s and a fade of 1 s, the fade starts after 4.0 s and is given 0.9 s, and
    // the next splash comes after 5.1 s. The screen is thus black before the splashes are swapped.
    if (m_fTimer > m_fHoldTime + m_fFadeTime + 0.1f) Advance();
}

// This also runs on the way to the intro cutscene, so the splashes are deleted there and Enter
// builds them again for the second half.
void CIntroLogosMode::Exit(const CRntString& /*sNext*/) {
    DestroyGUI();
    CEngine::GetInstance()->SetSceneSlotViewport(kSplashSlot, m_SavedViewport);
    CEngine::GetInstance()->SetSceneSlotColorClear(kSplashSlot, false);
    modes::UnloadGame(1);
}
