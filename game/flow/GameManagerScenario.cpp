// CGameManager: scenario requests, the scenario change around the level load,
// the destruction of a scenario by flags and the unloading of the whole game.
#include "game/flow/GameManager.h"

#include <chrono>
#include <cstdarg>
#include <cstring>

#include <lua.hpp>

#include "base/log/Log.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "engine/facade/Engine.h"
#include "engine/render/LoadingScreen.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/director/CutsceneDirector.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/flow/modes/ModeDisplay.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "platform/win32/Clock.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/music/MusicManager.h"
#include "services/presence/RichPresenceManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// Records a request for a scenario, serves it once the game is in its in-game mode, and clears
// away the old scenario before the new level loads. RequestScenarioLoad checks and stores the
// names; ServeScenarioRequest loads directly or goes through the recovery mode first; LoadScenario
// unloads, mounts the scene's packs, loads the level and keeps to the minimum loading time. These
// steps share m_ScenarioRequest, whose flags and player class steer the unloading. DestroyScenario
// does the part chosen by its flags, both for a scenario change and for UnloadGame, which unloads
// the game as a whole.
constexpr const char* kIngameMode = "INGAME";
constexpr const char* kRecoveryMode = "RECOVERY";
// New games into these scenarios keep the music playing.
constexpr const char* kKeepMusicScenarios[] = {"s130_throne_room", "s220_glasswyrd"};
// Fade of the music when the first scenario of a game loads.
constexpr float kFirstScenarioMusicFade = 1.0f;
// Longest text result of a level-script call.
constexpr int32_t kMaxScriptResult = 255;

// Names of the script libraries the program installs itself: a level script of such a
// name would replace (and its release would clear) one of them.
constexpr const char* kReservedLibraries[] = {"Game",
                                              "GUI",
                                              "Blackboard",
                                              "VolatileBlackboard",
                                              "ProfileBlackboard",
                                              "Init",
                                              "Progression",
                                              "Scenario",
                                              "DamagePresets",
                                              "Cutscenes",
                                              "Difficulty",
                                              "Enemies",
                                              "Sound",
                                              "ScenarioMusic",
                                              "guicallbacks",
                                              "_G",
                                              "string",
                                              "table",
                                              "math",
                                              "io",
                                              "os",
                                              "debug",
                                              "coroutine",
                                              "package",
                                              "socket",
                                              "mime"};

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

// The pack device exists once the pack loader has mounted one (not in every
// test, nor before the file devices start).
base::packages::CPackManagerDevice* PackDevice() {
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
    return pLoader != nullptr ? pLoader->GetDevice() : nullptr;
}

// The cutscene director plays a cutscene.
bool IsDirectorPlaying() {
    const CCutsceneDirector* pDirector = CCutsceneDirector::GetInstancePtr();
    return pDirector != nullptr && pDirector->IsPlaying();
}

// The scenario plays music of its own.
bool HasScenarioMusic(const CScenario* pScenario) { return pScenario != nullptr && pScenario->GetMusicStopAllowed(); }

// The component as an animation component, or null.
CAnimationComponent* AsAnimation(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())
               ? static_cast<CAnimationComponent*>(pComponent)
               : nullptr;
}

// The camera entity's camera component, or null.
CCameraComponent* CameraOf(const CEntity* pCamera) {
    CComponent* pComponent = pCamera != nullptr ? pCamera->GetCachedComponent(E_CACHED_CAMERA) : nullptr;
    return CTypedObject::IsA(pComponent, CCameraComponent::GetStaticType()) ? static_cast<CCameraComponent*>(pComponent)
                                                                            : nullptr;
}

}  // namespace

// Accepts letters, digits, underscore, hyphen and single dots inside a name, and slashes too if
// bFolders is set. An empty name passes, so a caller that needs one must check for that itself.
// "s130_throne_room" and "a.b" pass; "a..b", ".a", "a." and "/a" do not, nor does anything with a
// backslash, colon or space.
bool CGameManager::IsSafeFlowName(const CRntString& sName, bool bFolders) {
    const char* p = sName.CStr();
    const int32_t iLength = sName.GetLength();
    if (p == nullptr || iLength == 0) return true;
    // Looks at both ends first, which the loop does not do. A slash at the end is let through when
    // folders are allowed: LoadScenario puts the level name straight after the default path, which
    // therefore has to bring its own slash.
    if (p[0] == '/' || p[0] == '.' || p[iLength - 1] == '.') return false;
    for (int32_t i = 0; i < iLength; ++i) {
        const char c = p[i];
        const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '-' || c == '.' || (bFolders && c == '/');
        if (!bPlain) return false;
        if (c == '.' && i + 1 < iLength && p[i + 1] == '.') return false;
        // A folder never starts or ends with a dot.
        if (c == '/' && i + 1 < iLength && p[i + 1] == '.') return false;
        if (c == '.' && i + 1 < iLength && p[i + 1] == '/') return false;
    }
    return true;
}

bool CGameManager::IsReservedLibraryName(const CRntString& sName) {
    for (const char* szReserved : kReservedLibraries) {
        if (sName == szReserved) return true;
    }
    return false;
}

// A refused path leaves the previous default path in force.
bool CGameManager::SetDefaultPath(const CRntString& sPath) {
    if (!IsSafeFlowName(sPath, true)) {
        LOG_DEBUG("game", "default path '%s' refused", sPath.CStr());
        return false;
    }
    m_sDefaultPath = sPath;
    return true;
}

// Checks and stores a request without loading anything; ServeScenarioRequest takes it up later.
// Level and scenario must be given, the other names may be empty. A refused request changes
// nothing, while a second accepted one replaces the first, since every field of the request is
// written anew.
bool CGameManager::RequestScenarioLoad(const CRntString& sPlayerClass, const CRntString& sLevel,
                                       const CRntString& sScenario, const CRntString& sStartPoint, bool bFadeIn,
                                       const CRntString& sTeleporter, const CRntString& sAfterLoad) {
    // The names come from scripts and saved games: they become paths and script names.
    const bool bSafe = !sLevel.IsEmpty() && !sScenario.IsEmpty() && IsSafeFlowName(sLevel, false) &&
                       IsSafeFlowName(sScenario, false) && !IsReservedLibraryName(sScenario) &&
                       IsSafeFlowName(sStartPoint, false) && IsSafeFlowName(sPlayerClass, false) &&
                       IsSafeFlowName(sTeleporter, false) && IsSafeFlowName(sAfterLoad, false);
    if (!bSafe) {
        LOG_WARN("game",
                 "scenario request refused (an empty, reserved or unsafe name): level '%s', scenario '%s', start '%s', "
                 "class '%s'; nothing is loaded",
                 sLevel.CStr(), sScenario.CStr(), sStartPoint.CStr(), sPlayerClass.CStr());
        return false;
    }
    // Counts accepted requests only; a refused one has already returned.
    ++m_uScenarioRequests;
    SScenarioRequest& request = m_ScenarioRequest;
    request.bPending = true;
    request.sLevel = sLevel;
    request.sScenario = sScenario;
    request.sStartPoint = sStartPoint;
    request.sPlayerClass = sPlayerClass;
    request.sAfterLoad = sAfterLoad;
    request.bFadeIn = bFadeIn;
    request.sTeleporter = sTeleporter;
    // A plain request is no reload, clears the volatile blackboard and may pass through the
    // recovery mode. The flags are set here explicitly so that none is left over from an earlier
    // request.
    request.bReload = false;
    request.bClearVolatile = true;
    request.bSkipRecovery = false;

    CallLuaFunction("guicallbacks.OnLoadScenarioRequest", "sssb", sLevel.CStr(), sScenario.CStr(), sPlayerClass.CStr(),
                    false);
    // The minimap's state has to be stored before the blackboard is made read-only just below.
    modes::SaveMinimapState(GetGameBlackboard());
    // Locked until the level load.
    GetGameBlackboard().m_bReadOnly = true;
    if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) pQTEs->SetEnabled(false);
    return true;
}

// Returns true only when it has asked for the recovery mode; a scenario loaded here gives false,
// as does having nothing to serve. Outside the in-game mode the request simply stays pending.
bool CGameManager::ServeScenarioRequest() {
    if (!m_ScenarioRequest.bPending) return false;
    if (m_pCurrentMode == nullptr || std::strcmp(GetCurrentGameModeName(), kIngameMode) != 0) return false;
    // The player's input is switched off before either way of loading, so it no longer acts while
    // the scenario goes away.
    if (CEntity* pPlayer = GetPlayer()) {
        if (CComponent* pInput = pPlayer->GetComponentByName("INPUT")) pInput->SetEnabled(false);
    }
    // Holds for a single load: the flag is cleared first, and the request then skips the question
    // of the recovery mode.
    if (m_bLoadDirectly) {
        m_bLoadDirectly = false;
        LoadScenario(m_ScenarioRequest);
        return false;
    }
    // The way through the recovery mode is taken only if the request is no reload, does not skip
    // it and the scenario cannot be loaded directly. The loading screen goes up before the mode
    // changes, and the request stays stored for the load that follows.
    if (!m_ScenarioRequest.bReload && !m_ScenarioRequest.bSkipRecovery &&
        !CanLoadScenarioDirectly(m_ScenarioRequest.sScenario)) {
        CEngine::GetInstance()->SetLoadingScreen(true);
        CallLuaFunction("guicallbacks.OnLoadScenarioRequest", "sssb", m_ScenarioRequest.sLevel.CStr(),
                        m_ScenarioRequest.sScenario.CStr(), m_ScenarioRequest.sPlayerClass.CStr(), false);
        RequestGameMode(CRntString(kRecoveryMode));
        return true;
    }
    LoadScenario(m_ScenarioRequest);
    return false;
}

// Runs a whole scenario change in one call. The order matters: the old scenario must be gone
// before the new packs are queued, and the packs must be mounted before LoadLevel needs them.
void CGameManager::LoadScenario(const SScenarioRequest& request) {
    const float fStartTime = CFrameTimer::GetInstance()->GetGameTime();
    // The stored request is often the very argument, and is then not copied onto itself. Any other
    // request must be stored, because the unloading reads its flags and player class from the
    // member.
    if (&request != &m_ScenarioRequest) m_ScenarioRequest = request;
    const SScenarioRequest& current = m_ScenarioRequest;

    if (CRichPresenceManager* pPresence = CRichPresenceManager::GetInstancePtr())
        pPresence->SetScenario(current.sScenario.CStr());
    CEngine* pEngine = CEngine::GetInstance();
    pEngine->SetLoadingScreen(true);

    // Music: a scenario with music of its own (or the boss rush) stops it at once; the
    // first scenario of a game fades it out, unless it keeps the music of the menu.
    CMusicManager* pMusic = CMusicManager::GetInstancePtr();
    if (!IsDirectorPlaying() && pMusic != nullptr) {
        if ((HasScenarioMusic(m_pScenario) || CBossRush::IsRunning()) && pMusic->IsMusicEnabled()) {
            pMusic->EnableMusic(false);
            pMusic->StopMusicNow();
        }
        // No scenario yet means the first one of a game. This must be asked before
        // UnloadForScenarioChange, which sets the scenario to null.
        if (m_pScenario == nullptr) {
            bool bKeep = false;
            for (const char* szName : kKeepMusicScenarios) bKeep = bKeep || current.sScenario == szName;
            if (!bKeep) pMusic->StopMusic(kFirstScenarioMusicFade);
        }
    }

    if (CFileCacher* pCacher = CFileCacher::GetInstancePtr()) pCacher->ResetForScenarioLoad();
    UnloadForScenarioChange();

    // The scene's packs, as a set named by the scene description's path.
    const CRntString sScenePath = CRntString("maps/levels/") + m_sDefaultPath + current.sLevel + "/" +
                                  current.sScenario + "/" + current.sScenario + ".bqvsd";
    // Set only after the unloading, which uses the id to release the old pack set and then empties
    // it. With the default path "main/", level "l1" and scenario "s1" the id is made from
    // "maps/levels/main/l1/s1/s1.bqvsd".
    m_idLoadedScene = CStrId(sScenePath.CStr());
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
    if (pLoader != nullptr) pLoader->QueuePackSet(m_idLoadedScene);
    FlushPackDevice();

    // The camera entity is spared by the unloading, so its component is put back by hand: enabled,
    // with its own projection and with no animation left from the old scenario.
    if (CCameraComponent* pCamera = CameraOf(GetCamera())) {
        pCamera->SetEnabled(true);
        pCamera->RestoreCameraProjection();
        pCamera->StopCameraAnimation();
        pCamera->PlayCameraAnimationByAxis(nullptr);
    }
    CScheduledFunctionManager::GetInstance()->ClearByPersistence(false);
    if (GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager()) pMessages->AcceptShownMessage();

    // The engine's pending releases, then the scene's packs mounted here and now.
    pEngine->ProcessPendingRemovals();
    if (pLoader != nullptr) pLoader->ProcessRequests();

    LoadLevel();

    if (pMusic != nullptr) pMusic->EnableMusic(true);
    pEngine->ClearItems(3);
    CTeamManager::GetInstance()->DistributeAttackers();
    FlushPackDevice();
    // The time is measured from the start of this call, so unloading and loading count towards the
    // minimum and a slow load waits no longer.
    WaitForMinimumLoadTime(fStartTime);
}

// Holds the load until kMinLoadScreenTime has passed on the game clock. That clock moves only when
// ticked, so the wait must make sure that someone ticks it, and a limit in real time ends the wait
// if it still falls behind.
void CGameManager::WaitForMinimumLoadTime(float fStartTime) {
    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    // A replay's fixed steps: the loading screen lasts the same number of ticks on any
    // machine, ticked here, at once (the loading-screen thread's ticks move nothing then).
    if (pTimer->IsFixedStep()) {
        while (pTimer->GetGameTime() - fStartTime < kMinLoadScreenTime) pTimer->Tick(1.0f);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (pTimer->GetGameTime() - fStartTime < kMinLoadScreenTime) {
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(m_uLoadWaitLimitMs)) {
            LOG_DEBUG("game", "the game clock did not pass %.1f s within %u ms; the load stops waiting",
                      static_cast<double>(kMinLoadScreenTime), m_uLoadWaitLimitMs);
            return;
        }
        win32::Sleep(kLoadWaitSleepMs);
        // The loading-screen thread ticks the clock while it draws; without it the wait does.
        const engine::render::CLoadingScreen& screen = engine::render::CLoadingScreen::Get();
        // Ticking here as well as in the drawing thread would advance the clock twice, so this is
        // done only when that thread is not started or the screen is not active.
        if (!(screen.IsThreadStarted() && screen.IsActive())) pTimer->Tick(1.0f);
    }
}

// Clears what belongs to the old scenario, while the player and the camera may live on. Users go
// before what they use: cutscenes and entities first, then the scenario, then the character
// classes and last the packs.
void CGameManager::UnloadForScenarioChange() {
    if (!IsDirectorPlaying() && HasScenarioMusic(m_pScenario)) {
        if (sound::ISoundSystem* pSystem = SoundSystem()) pSystem->SetFlagSetting(false);
    }
    m_bLoading = true;
    if (CFileCacher* pCacher = CFileCacher::GetInstancePtr()) {
        pCacher->UnregisterAll(-1);
        pCacher->Commit(CFileCacher::E_COMMIT_HERE);
    }
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->ReleaseBanks(true);
    CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    if (pCutscenes != nullptr) pCutscenes->DeleteFinishedCutscenes();
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr()) pClasses->DeleteCutsceneList();
    if (pCutscenes != nullptr) pCutscenes->StopCurrent();
    if (CCameraComponent* pCamera = CameraOf(GetCamera())) pCamera->DeactivateAll();
    // Animation sets still waiting to be loaded were meant for the old scenario.
    m_AnimSetsToLoad.Clear();
    // A player who is kept goes back to the "relax" action before the actions that are not default
    // are removed, so that none of those is still playing when it goes.
    if (CEntity* pPlayer = GetPlayer()) {
        if (CComponent* pAnimation = pPlayer->GetComponentByName("ANIMATION")) {
            if (CTypedObject::IsA(pAnimation, CAnimationComponent::GetStaticType()))
                static_cast<CAnimationComponent*>(pAnimation)->SetAction(CRntString("relax"), true, false, true);
            if (CAnimationComponent* pActions = AsAnimation(pAnimation)) pActions->RemoveNonDefaultActions();
        }
    }
    DestroyPendingEntities();
    DestroyLooseEntitiesExceptCamera();
    if (base::packages::CPackManagerDevice* pDevice = PackDevice()) pDevice->UnmountUnreferenced();
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        if (input::IPad* pPad = pInput->GetPad()) pPad->StopVibration();
    }
    if (pCutscenes != nullptr) pCutscenes->ClearEntities();

    // Another class replaces the player.
    bool bPlayerDestroyed = false;
    // Asked for again here, since the destruction of entities above may have changed the answer.
    CEntity* pPlayer = GetPlayer();
    const CRntString* pClassName = pPlayer != nullptr ? pPlayer->GetCharClassName() : nullptr;
    // The player is kept if the request names no class or the class he already has. If he has
    // class A and the request names B he is destroyed, and so is a player without a class name
    // when the request names one.
    if (!m_ScenarioRequest.sPlayerClass.IsEmpty() && pPlayer != nullptr &&
        (pClassName == nullptr || !(*pClassName == m_ScenarioRequest.sPlayerClass))) {
        // The scripts are told before the destruction, while the player's name and class can still
        // be read.
        CallLuaFunction("guicallbacks.OnPlayerDestroyed", "ss", pPlayer->GetName().CStr(),
                        pClassName != nullptr ? pClassName->CStr() : "");
        pPlayer->Destroy();
        m_wpPlayer.Reset();
        bPlayerDestroyed = true;
    }
    // The level script is named for release in both cases, though DestroyScenario keeps it for a
    // reload; the volatile blackboard is cleared only if the request says so. The flag for
    // entities is not passed, so a player of the right class survives.
    DestroyScenario(m_ScenarioRequest.bClearVolatile ? (E_DESTROY_VOLATILE | E_DESTROY_LEVEL_SCRIPT)
                                                     : E_DESTROY_LEVEL_SCRIPT);
    // A second round, for the player marked above and for entities given up while the scenario was
    // destroyed.
    DestroyPendingEntities();
    // The classes are deleted only after the round above, when the old player no longer uses them.
    if (bPlayerDestroyed) {
        if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr())
            pClasses->DeleteAll(CCharClassManager::E_DELETE_PERSISTENT | CCharClassManager::E_DELETE_PLAYER);
    }
    CEngine::GetInstance()->ClearItems(4);
    // Emptying the id afterwards keeps the same set from being unloaded twice, here or in
    // UnloadGame.
    if (!m_idLoadedScene.IsEmpty()) {
        if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr())
            pLoader->UnloadPackSet(m_idLoadedScene);
        m_idLoadedScene = CStrId();
    }
    FlushPackDevice();
    if (base::packages::CPackManagerDevice* pDevice = PackDevice()) pDevice->UnmountUnreferenced();
    FlushPackDevice();
}

// Takes the current scenario apart. Some steps are done whatever the flags say, such as leaving
// the level, unloading the scene slot and deleting the volatile classes; the flags add the
// volatile blackboard, the level script, the entities and, with them, the player.
void CGameManager::DestroyScenario(int32_t iFlags) {
    CEntity* pPlayer = GetPlayer();
    // A world time scale other than 1 would otherwise carry over into the next scenario.
    if (pPlayer != nullptr && s_fWorldTimeScale != 1.0f) EndFreezeClock(false);
    if (CCameraComponent* pCamera = CameraOf(GetCamera())) {
        pCamera->SetSoundListenerOverride(false, 0);
        pCamera->ResetCtrls();
    }
    // The script's exit function runs first, while its library, the scenario and the volatile
    // blackboard are still there for it to use.
    if (m_pScenario != nullptr) CallLevelScriptFunction("OnExit", "");
    if ((iFlags & E_DESTROY_VOLATILE) != 0) m_VolatileBlackboard.Clear();
    CEngine::GetInstance()->UnloadSceneSlot(CEngine::kLevelSlot);
    // A reload keeps the level script loaded.
    if ((iFlags & E_DESTROY_LEVEL_SCRIPT) != 0 && m_pScenario != nullptr && !m_ScenarioRequest.bReload) {
        CLuaLibraryManager::GetInstance()->ReleaseLibrary(m_pScenario->GetScenarioID());
    }
    SetScenario(nullptr);
    CollectAllOrbs();

    CCharClassManager* pClasses = CCharClassManager::GetInstancePtr();
    if ((iFlags & E_DESTROY_ENTITIES) != 0) {
        DestroyPendingEntities();
        // The pointer taken at the top may be stale once the pending entities are destroyed.
        pPlayer = GetPlayer();
        const CRntString* pClassName = pPlayer != nullptr ? pPlayer->GetCharClassName() : nullptr;
        // The class name is copied, as the pointer leads into data that may go with the player,
        // and the name is still needed to release the class afterwards.
        const CRntString sPlayerClass = pClassName != nullptr ? *pClassName : CRntString("");
        // This flag has an effect only together with the one for entities.
        const bool bWithPlayer = (iFlags & E_DESTROY_PLAYER) != 0;
        DestroyAllEntities(bWithPlayer);
        if (bWithPlayer) m_wpPlayer.Reset();
        if (bWithPlayer && !sPlayerClass.IsEmpty() && pClasses != nullptr) pClasses->ReleaseCharClass(sPlayerClass);
        if (pClasses != nullptr) pClasses->DeleteCutsceneList();
    }
    if (pClasses != nullptr) pClasses->DeleteAll(CCharClassManager::E_DELETE_VOLATILE);
    if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) pPools->ClearPools();
    CallLuaFunction("guicallbacks.OnScenarioDestroyed", "");
}

// Unloads the game under m_iUnloadFlags and m_iPackReleaseMode, which the caller does not pass but
// must have set before. Returns the player if he is still there afterwards, else null.
CEntity* CGameManager::UnloadGame() {
    m_AnimSetsToLoad.Clear();
    if (CEntity* pPlayer = GetPlayer()) {
        if (CAnimationComponent* pAnimation = AsAnimation(pPlayer->GetCachedComponent(E_CACHED_ANIMATION)))
            pAnimation->RemoveNonDefaultActions();
    }
    CEngine* pEngine = CEngine::GetInstance();
    pEngine->ClearItems(0);
    DestroyPendingEntities();
    pEngine->ClearItems(0);
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->ReleaseBanks(true);
    ReleasePacks(m_iPackReleaseMode);
    if (CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr()) pCutscenes->ClearEntities();
    // Comes before the classes and the scene's pack set are released, since the scenario and its
    // entities still use both.
    DestroyScenario(m_iUnloadFlags);
    DestroyPendingEntities();
    // DestroyScenario deletes only the volatile classes; the persistent ones go here, after their
    // last entities.
    if ((m_iUnloadFlags & E_DESTROY_ALL_CLASSES) != 0) {
        if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr())
            pClasses->DeleteAll(CCharClassManager::E_DELETE_PERSISTENT);
    }
    // No id is marked to stay: every id goes.
    if (CFileCacher* pCacher = CFileCacher::GetInstancePtr()) {
        pCacher->DiscardGroup(0);
        pCacher->UnregisterAll(-1);
    }
    if (!m_idLoadedScene.IsEmpty()) {
        if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr())
            pLoader->UnloadPackSet(m_idLoadedScene);
        m_idLoadedScene = CStrId();
    }
    FlushPackDevice();
    pEngine->ClearItems(4);
    if (base::packages::CPackManagerDevice* pDevice = PackDevice()) pDevice->UnmountUnreferenced();
    return GetPlayer();
}

// Calls a function in the library named after the current scenario and returns its result as text.
// The result is empty if there is no scenario, no name, no script state or no such function, if
// the call fails, or if the function returns something other than a string.
CRntString CGameManager::CallLevelScriptFunction(const char* szName, const char* szFormat, ...) {
    // No level loaded, or scripts gave no name: nothing to call.
    if (m_pScenario == nullptr || szName == nullptr) return CRntString("");
    CRntString sFull = m_pScenario->GetScenarioID() + ".";
    for (const char* p = szName; *p != '\0'; ++p) {
        // Spaces and tabs are dropped from the name: in scenario "s1", " On Exit" calls
        // "s1.OnExit".
        if (*p != ' ' && *p != '\t') {
            sFull.Append(p, 1);
        }
    }
    lua_State* pState = g_pScriptState;
    if (pState == nullptr) return CRntString("");  // as every script call: no state, no call
    // Remembered so that the result or error message can be taken off the stack at the end,
    // whatever the call left there.
    const int iTop = lua_gettop(pState);
    if (!LuaPushDottedFunction(pState, sFull.CStr())) return CRntString("");
    va_list args;
    va_start(args, szFormat);
    // An error raised by Lua leaves the function by a jump, which would pass over va_end. The
    // pushing therefore only notes an error, and it is raised after va_end.
    const int iArgs = LuaPushResultsDeferred(pState, szFormat != nullptr ? szFormat : "", args);
    va_end(args);
    LuaRaiseDeferredPushError(pState, iArgs);
    CRntString sResult("");
    // The type is checked before the text is read, so a number is not taken as text, and an error
    // message is never returned as a result.
    if (lua_pcall(pState, iArgs, 1, 0) == 0 && lua_type(pState, -1) == LUA_TSTRING) {
        char szText[kMaxScriptResult + 1];
        // Cuts the text at 255 characters. strncpy writes no terminator when the text fills the
        // space, hence the one set by hand. The copy is made before the stack is reset, as Lua
        // owns the original.
        std::strncpy(szText, lua_tostring(pState, -1), kMaxScriptResult);
        szText[kMaxScriptResult] = '\0';
        sResult = szText;
    }
    lua_settop(pState, iTop);
    return sResult;
}

void CGameManager::FlushPackDevice() {
    // The flush applies the releases the device holds back: packages left without a reference.
    if (base::packages::CPackManagerDevice* pDevice = PackDevice()) pDevice->UnmountUnreferenced();
}

// Mode 0 unmounts all packs without force, 1 with force, 2 only those no longer referenced. Any
// other mode leaves the packs mounted.
void CGameManager::ReleasePacks(int32_t iMode) {
    base::packages::CPackManagerDevice* pDevice = PackDevice();
    if (pDevice == nullptr) return;  // no pack device mounted, nothing to release
    switch (iMode) {
        case 0: pDevice->UnmountAll(false); break;
        case 1:
            // Forced: the device's unload callback hears packages with open entries.
            pDevice->UnmountAll(true);
            break;
        case 2: pDevice->UnmountUnreferenced(); break;
        default: break;
    }
}
