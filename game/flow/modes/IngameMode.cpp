// CIngameMode: play in a level, its GUI and its buttons.
#include "game/flow/modes/IngameMode.h"

#include <cstring>

#include "base/global/GameTime.h"
#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/ScreenFade.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/ModeSupport.h"
#include "game/flow/qte/QTEManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/teams/TeamManager.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "gui/widgets/Model3D.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/scoreboards/BossRush.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// Runs play in a level: it builds the level's GUI, advances the game each frame and decides what
// start and select may open. Enter and Exit each have two paths: toward or from the pause menu the
// level and its GUI stay and are just switched over, while for other modes the GUI is made or
// released and the level is unloaded on leaving. Update runs timers and statistics even while
// paused, then stops before cutscenes and entities. The four screens are held by references and
// are made and destroyed in a fixed order, because the minimap sits inside the HUD.
constexpr const char* kModeName = "INGAME";
constexpr const char* kMenuModeName = "INGAME_MENU";
constexpr const char* kCutsceneModeName = "CUTSCENE";

constexpr const char* kTravelBookScript = "gui/scripts/ingame_tab_selector.lua";
constexpr const char* kHUDScript = "gui/scripts/hud.lua";
constexpr const char* kMinimapScript = "gui/scripts/minimap.lua";
constexpr const char* kMinimapFrame = "InfoStack.MinimapFrame";
constexpr const char* kModelViewerPath = "Content.Skills.ModelViewer.Model";
// Released together in DestroyTravelBook, so the book's helper scripts go along with the selector
// script that makes its screen.
constexpr const char* kTravelBookLibraries[] = {"travelbook_minimap", "travelbook_sheet", "travelbook_skills",
                                                "ingame_tab_selector"};
constexpr const char* kIngameResourcesClass = "gui_ingameresources";
constexpr const char* kIngamePack = "packs/gui/ingame.pkg";
constexpr const char* kIgnoreStartTrack = "Ignore Start Button";
constexpr const char* kInputKey = "INPUT";
constexpr const char* kClueGiverClass = "clue_giver";
constexpr const char* kMessageBearerClass = "message_bearer";

// Unload flags of a switch to a cutscene and to anything else but the menu.
constexpr int32_t kUnloadForCutscene = 11;
// Holds the bits of the cutscene value and one more: 11 | 16 is 27.
constexpr int32_t kUnloadOther = 27;
// The dead life state.
constexpr int32_t kLifeDead = 4;
// The longest play-time step of a frame, in s.
constexpr float kMaxPlayTimeStep = 1.0f;

bool IsMode(const CRntString& sName, const char* szMode) { return CRntString::Compare(sName.CStr(), szMode) == 0; }

CGameManager& Manager() { return CGameManager::Get(); }

// The screens are null while the GUI has not made them (or has no such screen).
void EnableDisplay(GUI::CDisplayObject* pDisplay, bool bEnabled) {
    if (pDisplay != nullptr) modes::EnableAndUpdate(pDisplay, bEnabled);
}

void RefreshRoot() {
    // The GUI manager exists once the game's start-up made it.
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->RefreshRoot();
}

GUI::CDisplayObjectRef CreateDisplay(const char* szName, const char* szScript, GUI::CDisplayObject* pParent) {
    return modes::CreateScriptDisplay(szName, szScript, pParent);
}

void ReleaseLibrary(const char* szName) { CLuaLibraryManager::GetInstance()->ReleaseLibrary(CRntString(szName)); }

// The file name of a script path without folder and extension ("a/b/menu_root.lua": "menu_root").
CRntString ScriptClassName(const CRntString& sPath) {
    const char* szPath = sPath.CStr();
    const char* szSlash = std::strrchr(szPath, '/');
    const char* szStart = szSlash != nullptr ? szSlash + 1 : szPath;
    // The dot is looked for after the last slash, so one in a folder name does not cut the result:
    // "a.b/menu" gives "menu". With several dots the last one counts: "x.y.lua" gives "x.y".
    const char* szDot = std::strrchr(szStart, '.');
    const size_t uLength = szDot != nullptr ? static_cast<size_t>(szDot - szStart) : std::strlen(szStart);
    return CRntString(szStart, static_cast<int32_t>(uLength), "", 0);
}

bool IsBossRushActive() {
    const CBossRush* pBossRush = CBossRush::GetInstancePtr();
    return pBossRush != nullptr && pBossRush->IsInBossRush();
}

CComponent* CameraComponent(CEntity* pCamera) {
    return pCamera != nullptr ? pCamera->GetComponentByName("CAMERA") : nullptr;
}

// The player's current action has an ignore-start key covering its current frame.
bool PlayerActionIgnoresStart(const CEntity* pPlayer) {
    CComponent* pComponent = pPlayer->GetCachedComponent(E_CACHED_ANIMATION);
    // The type test guards the static_cast below; a component of another type means that no action
    // blocks the start button.
    if (!CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())) return false;
    return static_cast<CAnimationComponent*>(pComponent)->FindEventAt(-1, CRntString(kIgnoreStartTrack)) != nullptr;
}

bool IsCutscenePending(const CCutscenePlayer* pPlayer) {
    // A requested start counts as well as a running cutscene. Update relies on this to keep
    // advancing the player until the start happens, and CanOpenMenu to refuse the menu in the
    // meantime.
    return pPlayer != nullptr && (pPlayer->IsPlaying() || pPlayer->IsStartPending());
}

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

}  // namespace

// The next screen starts empty, which OpenIngameMenu reads as no one-time override, so the first
// screen is shown.
CIngameMode::CIngameMode()
    : CGameModeBase(kModeName),
      m_sMenuRootScript(kDefaultMenuRootScript),
      m_sMenuFirstScreen(kDefaultMenuFirstScreen),
      m_sMenuNextScreen("") {}

CIngameMode::~CIngameMode() {
    // Exit may have released these already through ReleaseIngameGUI; the mounted check inside lets
    // this second call pass without another unmount.
    ReleaseIngameResources();
    // Modes die with the game manager, which is then no longer reachable.
    if (CGameManager* pManager = CGameManager::GetInstancePtr()) {
        pManager->CollectAllOrbs();
        pManager->DestroyOrbEffects();
    }
    CQTEManager::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
}

// Two sources pause play: this mode's own flag and a message that asks for it. The second can
// change without a call to TogglePause, which is why Update asks again each frame.
bool CIngameMode::IsPaused() const {
    if (m_bPaused != 0) return true;
    const GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    return pMessages != nullptr && pMessages->IsPausingMessageShown();
}

bool CIngameMode::TogglePause() {
    m_bPaused = m_bPaused != 0 ? 0 : 1;
    if (m_bPaused != 0) CallLuaFunction("forbidden_message.Hide", "f", 0.0f);
    UpdateSceneVisibility();
    // Answers the mode's own flag, not IsPaused: with a pausing message on screen this can be
    // false while play still stands.
    return m_bPaused != 0;
}

void CIngameMode::UpdateSceneVisibility() {
    CEngine& engine = *CEngine::GetInstance();
    bool bWanted = !IsPaused();
    if (!bWanted) {
        // Paused, the scene still moves under the free camera.
        const CCameraComponent* pCamera = CCameraComponent::Of(Manager().GetCamera());
        bWanted = pCamera != nullptr && pCamera->GetActiveFreeCameraCtrl() != nullptr;
    }
    // The engine is called on a change alone, since this runs every frame from Update as well as
    // from TogglePause.
    if (engine.IsSceneUpdateEnabled() != bWanted) engine.EnableSceneUpdate(0, bWanted);
}

void CIngameMode::Enter(const CRntString& sPrevious) {
    CGameManager& manager = Manager();
    manager.RestoreTimeScale();
    CGameModeBase::Enter(sPrevious);
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        if (input::CKeyboardPadXInput* pKeyboard = pInput->GetKeyboardPad()) pKeyboard->SelectKeysCfg(CStrId("Ingame"));
    }
    modes::FlushInput();
    // Coming from a cutscene, this is set before the level's camera and GUI are made below.
    if (IsMode(sPrevious, kCutsceneModeName)) manager.SetLoadDirectly(true);

    // The menu leaves the level loaded, so returning from it must skip this block; running it
    // again would make a second camera and a second set of screens.
    if (!IsMode(sPrevious, kMenuModeName)) {
        CEngine::GetInstance()->LoadFxTexturePack();
        manager.PrepareOrbEffectPools();
        manager.CreateMainCamera();
        SetUpIngameGUI();
        return;
    }
    EnableDisplay(GetIngameMenu(), false);
    EnableDisplay(GetHUD(), true);
    if (IsBossRushActive()) CallLuaFunction("bossrush_timer.SetVisible", "b", true);
    EnableDisplay(GetTravelBook(), false);
    // Counterpart of HideGUI at the end of Exit, which hides the QTE display without releasing the
    // current one.
    if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) pQTEs->ShowGUI();
}

// Stops vibration and captions for every destination, then splits. Toward the menu the level stays
// and is only silenced; toward other modes messages, QTE, GUI and level are given up in turn.
void CIngameMode::Exit(const CRntString& sNext) {
    CGameManager& manager = Manager();
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        if (input::IPad* pPad = pInput->GetPad()) pPad->StopVibration();
    }
    manager.ResetTimeScale();
    if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->StopCaption();

    if (!IsMode(sNext, kMenuModeName)) {
        if (GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager()) pMessages->AcceptShownMessage();
        if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) pQTEs->ReleaseCurrent();
        // The scripts are told while the player entity and the GUI still exist, because both go
        // away in the steps below.
        if (CEntity* pPlayer = manager.GetPlayer()) {
            const CRntString* pClass = pPlayer->GetCharClassName();
            CallLuaFunction("guicallbacks.OnPlayerDestroyed", "ss", pPlayer->GetName().CStr(),
                            pClass != nullptr ? pClass->CStr() : "");
        }
        ReleaseIngameGUI();
        const bool bCutscene = IsMode(sNext, kCutsceneModeName);
        // The flags have to be in place first, as UnloadGame takes no argument that tells it what
        // to unload.
        manager.SetUnloadFlags(bCutscene ? kUnloadForCutscene : kUnloadOther);
        manager.UnloadGame();
        // Orbs and their effects are kept across a cutscene; for other destinations they are
        // collected and destroyed here.
        if (!bCutscene) {
            manager.CollectAllOrbs();
            manager.DestroyOrbEffects();
        }
        if (CScheduledFunctionManager* pCalls = CScheduledFunctionManager::GetInstancePtr())
            pCalls->ClearByPersistence(false);
        return;
    }
    // At a clue giver or message bearer the streams keep playing through the menu. CloseMenu makes
    // the same test before it resumes them.
    if (!IsPlayerAtMessageGiver()) {
        sound::ISoundSystem* pSound = SoundSystem();
        if (pSound != nullptr && (pSound->GetActiveActorCount() > 0 || pSound->GetStreamCount() > 0))
            pSound->PauseAllStreams();
    }
    CallLuaFunction("forbidden_message.Hide", "f", 0.0f);
    // Clears flags left by an earlier unload, since the level stays loaded under the menu.
    manager.SetUnloadFlags(0);
    if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) pQTEs->HideGUI();
}

void CIngameMode::UpdateBlur(float fDt) {
    // At rest this returns before touching the engine, so the slot option is written just while a
    // fade runs.
    if (m_fBlurLevel <= 0.0f) return;
    const CScreenFader* pFader = Manager().GetScreenFader();
    if (pFader != nullptr && pFader->IsFadedOut()) {
        m_fBlurLevel = 0.0f;
    } else {
        const float t = 4.0f * fDt;
        // Shrinks the level by a share t. At fDt 0.05, t is 0.2 and the level goes 1, 0.8, 0.64;
        // from fDt 0.25 up it drops to 0 in one frame, as 1 - t would be zero or negative.
        m_fBlurLevel = t < 1.0f ? (1.0f - t) * m_fBlurLevel : 0.0f;
    }
    // Repeated scaling nears 0 without landing on it at usual frame times. Snapping here ends the
    // fade, and the write below still passes the final 0 to the engine.
    if (m_fBlurLevel < kBlurCutoff) m_fBlurLevel = 0.0f;
    const float aValue[4] = {m_fBlurLevel, 0.0f, 0.0f, 0.0f};
    CEngine::GetInstance()->SetSceneSlotOption(0, engine::render::services::PostprocessParamNames.blurLevel, aValue);
}

void CIngameMode::Update(float fDt) {
    static const CStrId s_debugLights("DebugLights");
    CEngine::GetInstance()->SetRenderParam(s_debugLights, 0.0f);
    UpdateBlur(fDt);
    UpdateSceneVisibility();
    CPlayerStats::GetInstance()->Tick(fDt);
    CTeamManager::GetInstance()->Update(fDt);
    // Sampled once, before the scheduled calls run. If one of them toggles the pause, the cutscene
    // and entity updates below follow it from the next frame.
    const bool bPaused = IsPaused();
    CScheduledFunctionManager::GetInstance()->Update(bPaused, fDt);
    CGameManager& manager = Manager();
    float fStep = static_cast<float>(CFrameTimer::GetInstance()->GetElapsed()) / 1000.0f;
    // The timer's milliseconds are turned into seconds and capped, so a long load or stall adds at
    // most 1 s. This comes before the pause return, so time paused within this mode counts too.
    if (fStep > kMaxPlayTimeStep) fStep = kMaxPlayTimeStep;
    manager.SetTotalPlayTime(manager.GetTotalPlayTime() + fStep);
    if (bPaused) return;
    CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    if (IsCutscenePending(pCutscenes)) pCutscenes->Update(fDt);
    // Asked again after the player's update: a cutscene that has just ended lets the entities move
    // in this same frame, and one that has just begun holds them. A start still pending does not
    // stop them.
    if (pCutscenes != nullptr && pCutscenes->IsPlaying()) return;
    manager.UpdateEntities(fDt, true);
    manager.UpdateDroppables(fDt);
    if (CBossRush* pBossRush = CBossRush::GetInstancePtr()) {
        if (pBossRush->IsInBossRush()) {
            pBossRush->TryUpload();
            pBossRush->Tick();
        }
    }
}

bool CIngameMode::AcceptButtonPress() {
    const float fNow = base::global::GetGameTime();
    // Start and select share one timer, so pressing one also locks the other. A refused press
    // leaves the time unchanged and does not lengthen the lockout, while an accepted one counts
    // even if nothing opens afterwards.
    if (fNow - m_fLastButtonTime < kButtonLockout) return false;
    m_fLastButtonTime = fNow;
    return true;
}

void CIngameMode::OnStartPressed() {
    if (!AcceptButtonPress()) return;
    if (m_bStartButtonForbidden != 0) {
        CallLuaFunction("forbidden_message.Show", "");
        return;
    }
    // The order decides who gets the press. CanOpenMenu is false during a cutscene, so the
    // cutscene player is reached below, and a press it does not take ends in the forbidden
    // message. A press while paused is dropped without one.
    if (CanOpenMenu()) {
        OpenIngameMenu();
        return;
    }
    if (IsPaused()) return;
    if (CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr()) {
        if (pCutscenes->IsPlaying() && pCutscenes->OnStartPressed()) return;
    }
    CallLuaFunction("forbidden_message.Show", "");
}

void CIngameMode::OnSelectPressed() {
    if (!AcceptButtonPress()) return;
    if (m_bStartButtonForbidden != 0) {
        CallLuaFunction("forbidden_message.Show", "");
        return;
    }
    // Unlike start, select stays silent here; the forbidden message is shown when the button is
    // forbidden or the script refuses the book.
    if (!CanOpenMenu()) return;
    CProps result;
    bool bCanOpen = false;
    CallLuaFunctionWithResults("ingame_tab_selector.CanOpenTravelBook", &result, "");
    if (result.GetBool(CRntString("CanOpenTravelBook"), bCanOpen, false) && bCanOpen) {
        OpenTravelBook();
    } else {
        CallLuaFunction("forbidden_message.Show", "");
    }
}

// Refuses while something else owns the screen or the player: a pause, an animated camera, a fade,
// disabled input, death, an action that ignores start, a QTE, blocking file loads or a cutscene.
// Without a player entity the checks on it are skipped, so its absence alone does not refuse.
bool CIngameMode::CanOpenMenu() {
    if (IsPaused()) return false;
    CGameManager& manager = Manager();
    if (CGameManager::GetAnimatedCameraCtrl(CameraComponent(manager.GetCamera())) != nullptr) return false;
    const CScreenFader* pFader = manager.GetScreenFader();
    if (pFader != nullptr) {
        // Covers both a black screen and a fade-in still waiting to start; the fade item tested
        // next covers a fade in progress.
        if (pFader->GetPendingFadeIn() != nullptr || pFader->IsFadedOut()) return false;
        engine::items::hud::CScreenFade* pFade = pFader->GetFadeItem();
        if (pFade != nullptr && !pFade->IsFinished()) return false;
    }
    if (CEntity* pPlayer = manager.GetPlayer()) {
        const CComponent* pInput = pPlayer->GetComponentByName(kInputKey);
        if (pInput != nullptr && !pInput->IsEnabled()) return false;
        const CLifeComponent* pLife = CLifeComponent::Of(pPlayer);
        if (pLife != nullptr && pLife->GetLifeState() == kLifeDead) return false;
        if (PlayerActionIgnoresStart(pPlayer)) return false;
    }
    if (const CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) {
        if (pQTEs->IsQTERunning()) return false;
    }
    if (const CFileCacher* pCacher = CFileCacher::GetInstancePtr()) {
        // Unequal counts mean that a started batch has not finished. Both conditions are needed,
        // so loads that do not block input leave the menu available.
        if (pCacher->IsBlockInput() && CFileCacher::GetStartedBatches() != CFileCacher::GetFinishedBatches())
            return false;
    }
    return !IsCutscenePending(CCutscenePlayer::GetInstancePtr());
}

void CIngameMode::OpenIngameMenu() {
    EnableDisplay(GetHUD(), false);
    EnableDisplay(GetTravelBook(), false);
    if (IsBossRushActive()) CallLuaFunction("bossrush_timer.SetVisible", "b", false);
    if (GUI::CDisplayObject* pMenu = GetIngameMenu()) {
        EnableDisplay(pMenu, true);
        CRntString sScreen = m_sMenuFirstScreen;
        // The next screen replaces the first one for a single opening: it is copied, then cleared,
        // so the following opening shows the first screen again.
        if (!m_sMenuNextScreen.IsEmpty()) {
            sScreen = m_sMenuNextScreen;
            m_sMenuNextScreen = "";
        }
        // The library is imported by its path, but pushed by class name, the file name without
        // folder and extension. A screen script's file name therefore has to match its class.
        if (!sScreen.IsEmpty() && CLuaLibraryManager::GetInstance()->ImportLibrary(sScreen) != 0) {
            const CRntString sClass = ScriptClassName(sScreen);
            CallLuaFunction("menu_root.PushItemByClassName", "s", sClass.CStr());
        } else if (!sScreen.IsEmpty()) {
            LOG_WARN("game", "in-game menu: the screen script \"%s\" did not load; the menu shows no screen",
                     sScreen.CStr());
        }
    }
    auto* pMenuMode = dynamic_cast<CIngameMenuMode*>(Manager().GetGameMode(CRntString(kMenuModeName)));
    if (pMenuMode != nullptr) {
        // The menu mode is set up before it is requested, so its Update and Exit find these
        // values. Exit puts the play-time and start flags back and clears the callback, so they
        // are set at each opening.
        pMenuMode->SetCountPlayTime(false);
        pMenuMode->SetOpenedFromStart(true);
        pMenuMode->SetClosingCallback(CRntString(CIngameMenuMode::kMenuClosedCallback));
        Manager().RequestGameMode(CRntString(kMenuModeName));
    }
    RefreshRoot();
}

// No mode is requested here: the HUD is swapped for the book's screen, and the script is told that
// its button was activated.
void CIngameMode::OpenTravelBook() {
    EnableDisplay(GetHUD(), false);
    if (GUI::CDisplayObject* pBook = GetTravelBook()) {
        EnableDisplay(pBook, true);
        CallLuaFunction("ingame_tab_selector.OnFoldedButtonActivated", "");
    }
    RefreshRoot();
}

void CIngameMode::OnLuaLibrariesReloaded(int32_t /*iUnused*/) {
    if (GetIngameMenu() != nullptr && !m_sMenuRootScript.IsEmpty()) {
        // Builds the callback's name from the root script's file, so "menu_root.lua" gives
        // "menu_root.OnLuaLibrariesReloaded". The menu screen is kept and told of the reload,
        // whereas the travel book is made anew below.
        CRntString sFunction = ScriptClassName(m_sMenuRootScript);
        sFunction += ".OnLuaLibrariesReloaded";
        CallLuaFunction(sFunction.CStr(), "");
        RefreshRoot();
    }
    CreateTravelBook();
}

void CIngameMode::ResetIngameMenuGUI(const CRntString& sMenuRootScript, const CRntString& sFirstScreen) {
    // Runs before the names are overwritten, because the script needs the old first screen. The
    // old menu is also destroyed before the new one is created, as both use the same reference.
    if (!m_sMenuFirstScreen.IsEmpty()) CallLuaFunction("menu_root.Destroy", "s", m_sMenuFirstScreen.CStr());
    DestroyIngameMenu();
    m_sMenuRootScript = sMenuRootScript;
    m_sMenuFirstScreen = sFirstScreen;
    CreateIngameMenu();
}

GUI::CModel3D* CIngameMode::GetTravelBookModelViewer() {
    GUI::CDisplayObject* pBook = GetTravelBook();
    if (pBook == nullptr) return nullptr;  // no book screen made
    return GUI::CModel3D::Find(pBook, kModelViewerPath);
}

// The pause menu mode asks this too, to match its resuming of streams with the pausing in Exit.
bool CIngameMode::IsPlayerAtMessageGiver() {
    // Between levels there is no player; a player without a smart-object user uses nothing.
    const CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(Manager().GetPlayer());
    const CEntity* pObject = pUser != nullptr ? pUser->GetUsedObject() : nullptr;
    const CRntString* pClass = pObject != nullptr ? pObject->GetCharClassName() : nullptr;
    if (pClass == nullptr) return false;  // no player, no object in use, or one without class
    return std::strcmp(pClass->CStr(), kClueGiverClass) == 0 || std::strcmp(pClass->CStr(), kMessageBearerClass) == 0;
}

GUI::CDisplayObject* CIngameMode::FindContainer(GUI::CDisplayObject* pRoot, const char* szPath) {
    return modes::FindContainer(pRoot, szPath);
}

void CIngameMode::CreateTravelBook() {
    // Dropping the old book first makes this usable both at level entry and after a library
    // reload, when a book already exists.
    DestroyTravelBook();
    m_travelBook = CreateDisplay("TravelBook", kTravelBookScript, nullptr);
}

void CIngameMode::DestroyTravelBook() {
    modes::DeleteDisplay(m_travelBook);
    for (const char* szLibrary : kTravelBookLibraries) ReleaseLibrary(szLibrary);
}

void CIngameMode::CreateHUD() {
    m_hud = CreateDisplay("HUD", kHUDScript, nullptr);
    const GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    // A missing HUD is reported when the GUI has a root to put it under; without a GUI its absence
    // is expected.
    if (m_hud.Get() == nullptr && pGui != nullptr && pGui->GetRoot() != nullptr)
        LOG_WARN("game", "the HUD script \"%s\" made no HUD; the room is played without one", kHUDScript);
}

void CIngameMode::DestroyHUD() {
    modes::DeleteDisplay(m_hud);
    ReleaseLibrary("hud");
}

void CIngameMode::CreateMinimap() {
    // The frame lies inside the HUD, so CreateHUD has to run first.
    GUI::CDisplayObject* pParent = FindContainer(GetHUD(), kMinimapFrame);
    m_minimap = CreateDisplay("Minimap", kMinimapScript, pParent);
}

void CIngameMode::DestroyMinimap() {
    modes::DeleteDisplay(m_minimap);
    ReleaseLibrary("minimap");
}

void CIngameMode::CreateIngameMenu() {
    m_ingameMenu = CreateDisplay("IngameMenu", m_sMenuRootScript.CStr(), nullptr);
    // The menu is made along with the level but kept disabled until OpenIngameMenu enables it.
    modes::SetEnabled(m_ingameMenu, false);
}

void CIngameMode::DestroyIngameMenu() { modes::DeleteDisplay(m_ingameMenu); }

void CIngameMode::SetUpIngameGUI() {
    CreateTravelBook();
    CreateHUD();
    CreateMinimap();
    CreateIngameMenu();
    // Told after the screens are made, so that their scripts are loaded when the call arrives. A
    // level entered before its player exists gets no call from here.
    if (CEntity* pPlayer = Manager().GetPlayer()) {
        const CRntString* pClass = pPlayer->GetCharClassName();
        CallLuaFunction("guicallbacks.OnNewPlayerCreated", "ss", pPlayer->GetName().CStr(),
                        pClass != nullptr ? pClass->CStr() : "");
    }
    RefreshRoot();
}

void CIngameMode::ReleaseIngameGUI() {
    // Exact reverse of the order in SetUpIngameGUI, so the minimap goes before the HUD that
    // contains it.
    DestroyIngameMenu();
    DestroyMinimap();
    DestroyHUD();
    DestroyTravelBook();
    ReleaseIngameResources();
}

void CIngameMode::ReleaseIngameResources() {
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr())
        pClasses->ReleaseCharClass(CRntString(kIngameResourcesClass));
    if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr()) {
        if (base::packages::CPackManagerDevice* pDevice = pLoader->GetDevice()) {
            const CStrId pack(kIngamePack);
            // Unmounting depends on the pack being mounted, since this is reached from both Exit
            // and the destructor, and the pack may be gone by the second call.
            if (pDevice->IsPackMounted(pack)) pDevice->UnmountPack(pack, false);
        }
    }
}
