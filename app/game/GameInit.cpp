// The start-up and shut-down orders of the game.
#include "app/game/GameInit.h"

#include <cstring>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/VersionText.h"
#include "base/file/FileManager.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/StringAllocStats.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Log.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "base/packages/PackLoader.h"
#include "base/res/ResManager.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/RenderSystem.h"
#include "game/components/ai/target/TargetStartup.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/components/camera/input/PlayerInputStartup.h"
#include "game/components/combat/attack/AttackStartup.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/chain/ChainStartup.h"
#include "game/components/combat/magic/MagicStartup.h"
#include "game/components/life/LifeStartup.h"
#include "game/components/life/captions/SubtitleManager.h"
#include "game/components/life/captions/TauntStartup.h"
#include "game/components/movement/animation/AnimationScriptRows.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/GameEntityModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/model/ModelUpdaterStartup.h"
#include "game/components/movement/motion/GameEntityMotion.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/components/movement/player/PlayerMovementStartup.h"
#include "game/components/objects/collision/CollisionStartup.h"
#include "game/components/objects/smartobjects/SmartObjectsStartup.h"
#include "game/components/objects/sound/GameEntitySounds.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityClassData.h"
#include "game/core/entity/IEntityModel.h"
#include "game/core/entity/IEntityMotion.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptState.h"
#include "game/core/script/blackboard/BlackboardScriptAccess.h"
#include "game/core/script/blackboard/ProfileBlackboardLibrary.h"
#include "game/core/script/blackboard/VolatileBlackboardLibrary.h"
#include "game/core/sound/IMusicService.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/director/CutsceneDirector.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/CreditsMode.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/MainMenuMode.h"
#include "game/flow/qte/IQTEHost.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/charclass/GameEntityClassData.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/GameEntityWorld.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "gui/core/GUIManager.h"
#include "gui/minimap/MinimapRoomGraph.h"
#include "platform/win32/Window.h"
#include "script/ScriptApi.h"
#include "script/types/DisplayObjectScriptType.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/input/observers/PadObserverManager.h"
#include "services/input/text/VirtualKeyboard.h"
#include "services/music/MusicManager.h"
#include "services/presence/RichPresenceManager.h"
#include "services/savedata/SaveDataManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/scoreboards/IBossRushGame.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/settings/IKeyboardBindings.h"
#include "services/settings/Settings.h"
#include "services/signin/SignInManager.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundManager.h"
#include "services/system/IGameFlowServices.h"
#include "window/FrameTimer.h"
#include "window/WindowLayer.h"

namespace {

constexpr const char* kTextureSearchFolder = "maps/textures/";

// Script output on the log: printed text at info level, errors at error level.
void TrimmedLogLine(base::log::ELevel eLevel, const char* pszLine) {
    size_t length = std::strlen(pszLine);
    while (length > 0 && pszLine[length - 1] == '\n') --length;
    if (length > 0) base::log::Write(eLevel, "script", "%.*s", static_cast<int>(length), pszLine);
}
void ScriptMessageToLog(const char* pszLine) { TrimmedLogLine(base::log::ELevel::Info, pszLine); }
void ScriptErrorToLog(const char* pszLine) { TrimmedLogLine(base::log::ELevel::Error, pszLine); }

// The library of the start-up script, which the game manager imports first.
constexpr const char* kStartupLibrary = "Init";

// The blackboards of the script libraries, while the game manager exists.
CBlackboard* ProfileBlackboard() {
    CGameManager* pGame = CGameManager::GetInstancePtr();
    return pGame != nullptr ? &pGame->GetProfileBlackboard() : nullptr;
}

CBlackboard* VolatileBlackboard() {
    CGameManager* pGame = CGameManager::GetInstancePtr();
    return pGame != nullptr ? &pGame->GetVolatileBlackboard() : nullptr;
}

// The script state with the program's libraries and script types.
void CreateGameScriptState() {
    SScriptApiTables tables = GetScriptApiTables();
    tables.pProfileBlackboard = GetProfileBlackboardFunctions();
    tables.pVolatileBlackboard = GetVolatileBlackboardFunctions();
    // The "Game", "Blackboard" and "GUI" libraries and the two script types.
    AddScriptApiTables(tables);
    SetScriptApiTables(tables);
    SBlackboardScriptAccess access;
    access.pfnProfile = &ProfileBlackboard;
    access.pfnVolatile = &VolatileBlackboard;
    SetBlackboardScriptAccess(access);
    SetScriptMessageSink(&ScriptMessageToLog);
    SetScriptErrorSink(&ScriptErrorToLog);
    // SIGINT or SIGTERM also stops a script that never returns.
    SetScriptInterruptCheck(&win32::WasCloseSignalled);
    CreateScriptState(false, base::global::CRntString(""));
}

// What sound and music ask of the game: the engine's loading screen, the
// current mode's name and pause query through their seams, the game manager's
// player and level load.
class CGameSoundState : public sound::ISoundGameState {
public:
    bool IsLoadingScreenActive() const override {
        const CEngine* pEngine = CEngine::GetInstancePtr();
        return pEngine != nullptr && pEngine->IsLoadingScreenActive();
    }
    const char* GetCurrentModeName() const override {
        const CGameManager* pGame = CGameManager::GetInstancePtr();
        return pGame != nullptr ? pGame->GetCurrentGameModeName() : "";
    }
    bool IsCurrentModePaused() const override {
        const CGameManager* pGame = CGameManager::GetInstancePtr();
        return pGame != nullptr && pGame->IsGameModePaused();
    }
    CEntity* GetPlayer() const override {
        CGameManager* pGame = CGameManager::GetInstancePtr();
        return pGame != nullptr ? pGame->GetPlayer() : nullptr;
    }
    bool IsLevelLoading() const override {
        const CGameManager* pGame = CGameManager::GetInstancePtr();
        return pGame != nullptr && pGame->IsLoading();
    }
};

const CGameSoundState s_gameSoundState;

// What the shell's services ask of the game: the game manager's modes, level
// load, pause requests, player, scenario requests, profile and play time; the
// cutscene player, the quick-time events, the team manager, the screen fader,
// the entities' models, the credits and in-game menu modes, the literal table,
// rich presence, the animated camera on top of the game camera and the
// subtitles' speaker, and the main menu's next screen. The attack component
// keeps the null answer. The services are installed before the game manager is made
// and removed after it is destroyed, so each answer allows for a missing manager.
class CGameFlowServices final : public IGameFlowServices {
public:
    bool IsGameModePaused() const override { return Game() != nullptr && Game()->IsGameModePaused(); }
    bool IsLevelLoading() const override { return Game() != nullptr && Game()->IsLoading(); }
    void SetPauseRequest(const char* szName, bool bRemove) override {
        if (Game() != nullptr) Game()->SetPauseRequest(base::global::CStrId(szName), bRemove);
    }
    CEntity* GetPlayer() const override { return Game() != nullptr ? Game()->GetPlayer() : nullptr; }

    bool IsCutscenePlaying() const override {
        const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
        return pPlayer != nullptr && pPlayer->IsPlaying();
    }
    bool IsQTERunning() const override {
        const CQTEManager* pQTEs = CQTEManager::GetInstancePtr();
        return pQTEs != nullptr && pQTEs->IsQTERunning();
    }
    bool IsAnimatedCameraWaiting() const override {
        CEntity* pCamera = Game() != nullptr ? Game()->GetCamera() : nullptr;
        const CCameraComponent* pComponent = CCameraComponent::Of(pCamera);
        CCameraCtrl* pTop = pComponent != nullptr ? pComponent->GetTopCtrl() : nullptr;
        return CTypedObject::IsA(pTop, CAnimatedCameraCtrl::GetStaticType()) && !pTop->QueryModeFlag();
    }
    void SetPresenceIdle(bool bIdle) override {
        if (CRichPresenceManager* pPresence = CRichPresenceManager::GetInstancePtr()) pPresence->SetIdle(bIdle);
    }
    bool IsScreenFaderFadingOut() const override {
        const CScreenFader* pFader = Game() != nullptr ? Game()->GetScreenFader() : nullptr;
        return pFader != nullptr && pFader->IsFadedOut();
    }
    CEntity* GetSubtitleSpeaker() const override {
        const CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr();
        return pSubtitles != nullptr ? pSubtitles->GetSpeaker() : nullptr;
    }
    bool IsEntityModelHidden(CEntity* pEntity) const override {
        CComponent* pComponent = pEntity != nullptr ? pEntity->GetComponentByName("MODELUPDATER") : nullptr;
        if (!CTypedObject::IsA(pComponent, CModelUpdaterComponent::GetStaticType())) return false;
        engine::items::model::CSkeletalModel* pModel = static_cast<CModelUpdaterComponent*>(pComponent)->GetModel();
        return pModel != nullptr && pModel->IsHidden();
    }
    bool IsTeamCombatActive() const override {
        const CTeamManager* pTeams = CTeamManager::GetInstancePtr();
        return pTeams != nullptr && pTeams->IsInCombat();
    }
    float GetTeamCombatIntensity() const override {
        CTeamManager* pTeams = CTeamManager::GetInstancePtr();
        return pTeams != nullptr ? pTeams->GetCombatMusicWeight() : 0.0f;
    }
    const char* GetGameModeName() const override { return Game() != nullptr ? Game()->GetCurrentGameModeName() : ""; }
    bool IsScenarioLoadRequested() const override { return Game() != nullptr && Game()->GetScenarioRequest().bPending; }
    bool HasCreditsStarted() const override {
        const auto* pCredits =
            Game() != nullptr ? dynamic_cast<const CCreditsMode*>(Game()->GetCurrentGameMode()) : nullptr;
        return pCredits != nullptr && pCredits->IsMusicStarted();
    }
    bool IsTravelBookOpen() const override {
        const CGameModeBase* pMode =
            Game() != nullptr ? Game()->GetGameMode(base::global::CRntString("INGAME_MENU")) : nullptr;
        return dynamic_cast<const CIngameMenuMode*>(pMode) != nullptr && CIngameMenuMode::IsTravelBookOpened();
    }
    // The text lives until the next look-up.
    const char* GetLiteral(const char* szKey) const override {
        // The game manager's init makes the literal table; before it the key stands for its text.
        CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr();
        if (pLiterals == nullptr) return szKey;
        static char s_acText[1024];
        const base::global::CRntString sText = pLiterals->GetLiteral(base::global::CRntString(szKey));
        std::strncpy(s_acText, sText.CStr(), sizeof(s_acText) - 1);
        s_acText[sizeof(s_acText) - 1] = '\0';
        return s_acText;
    }
    bool HasGameMode(const char* szName) const override {
        return Game() != nullptr && szName != nullptr &&
               Game()->GetGameMode(base::global::CRntString(szName)) != nullptr;
    }
    // Only the main menu opens on a chosen screen.
    void SetGameModeScreenScript(const char* szMode, const char* szScript) override {
        CGameModeBase* pMode = Game() != nullptr ? Game()->GetGameMode(base::global::CRntString(szMode)) : nullptr;
        if (auto* pMenu = dynamic_cast<CMainMenuMode*>(pMode)) pMenu->SetNextScreen(base::global::CRntString(szScript));
    }
    void RequestGameMode(const char* szName) override {
        if (Game() != nullptr && szName != nullptr) Game()->RequestGameMode(base::global::CRntString(szName));
    }
    int32_t GetPlayerExperienceLevel(CEntity* pPlayer) const override {
        const CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer);
        return pAttack != nullptr ? pAttack->GetLevelIndex() : -1;
    }
    void RequestScenarioLoad(const char* szCharacter, const char* szLevel, const char* szScenario,
                             const char* szLandmark, int32_t iFade, const char* szText1, const char* szText2) override {
        if (Game() == nullptr) return;
        auto text = [](const char* sz) { return base::global::CRntString(sz != nullptr ? sz : ""); };
        Game()->RequestScenarioLoad(text(szCharacter), text(szLevel), text(szScenario), text(szLandmark), iFade != 0,
                                    text(szText1), text(szText2));
    }
    void SaveProfile(int32_t iKind, void (*pfnDone)(void* pUserData), void* pUserData) override {
        if (Game() == nullptr) {
            if (pfnDone != nullptr) pfnDone(pUserData);
            return;
        }
        CSaveDataRecord::SCompletion completion;
        if (pfnDone != nullptr) completion = {&ProfileSaved, reinterpret_cast<void*>(pfnDone), pUserData};
        Game()->SaveProfile(iKind, completion);
    }
    float GetTotalPlayTime() const override { return Game() != nullptr ? Game()->GetTotalPlayTime() : 0.0f; }
    void SetTotalPlayTime(float fSeconds) override {
        if (Game() != nullptr) Game()->SetTotalPlayTime(fSeconds);
    }
    int32_t GetDifficulty() const override { return Game() != nullptr ? Game()->GetDifficulty() : 0; }
    void ApplySceneBrightness(int32_t iSlot, int32_t iStep) override {
        CGameManager::ApplySceneBrightness(iSlot, iStep);
    }

private:
    static CGameManager* Game() { return CGameManager::GetInstancePtr(); }
    static void ProfileSaved(void* pOwner, void* pContext, const CSaveDataRecord::SResult& /*result*/) {
        auto pfnDone = reinterpret_cast<void (*)(void*)>(pOwner);
        if (pfnDone != nullptr) pfnDone(pContext);
    }
};

CGameFlowServices s_gameFlowServices;

// What the boss rush asks of the game manager: its time scale, player and profile.
class CGameBossRushState final : public IBossRushGame {
public:
    float GetTimeScale() const override {
        const CGameManager* pGame = CGameManager::GetInstancePtr();
        return pGame != nullptr ? pGame->GetTimeScale() : 1.0f;
    }
    CEntity* GetPlayer() const override {
        CGameManager* pGame = CGameManager::GetInstancePtr();
        return pGame != nullptr ? pGame->GetPlayer() : nullptr;
    }
    CBlackboard* GetProfileBlackboard() const override {
        CGameManager* pGame = CGameManager::GetInstancePtr();
        return pGame != nullptr ? &pGame->GetProfileBlackboard() : nullptr;
    }
};

const CGameBossRushState s_gameBossRushState;

// The pad-observer registry and its two per-frame hooks in the input manager.
void StartPadObservers() {
    CPadObserverManager::GetInstance();
    input::CInputManager& input = *input::CInputManager::GetInstance();
    input.SetCollectHook(&CPadObserverManager::CollectHook);
    input.SetDispatchHook(&CPadObserverManager::DispatchHook);
}

// Shut-down paths: the managers may already be gone.
void StopPadObservers() {
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) {
        pInput->SetCollectHook(nullptr);
        pInput->SetDispatchHook(nullptr);
    }
    if (CPadObserverManager* pObservers = CPadObserverManager::GetInstancePtr()) pObservers->RemoveAllObservers();
    CPadObserverManager::DestroyInstance();
}

// Rich presence, made and filled; the pad observers mark it idle, and a user
// signing in online makes it when it is missing.
void CreateRichPresence() { CRichPresenceManager::GetInstance(); }

void StartRichPresence() {
    CRichPresenceManager::GetInstance()->Init();
    CSignInManager::SetOnlineHook(&CreateRichPresence);
}

void StopRichPresence() {
    CSignInManager::SetOnlineHook(nullptr);
    CRichPresenceManager::DestroyInstance();
}

// The sound manager starts the sound system on "packstream"; the music manager follows.
void StartSound() {
    sound::CSoundManager* pSound = sound::CSoundManager::GetInstance();
    pSound->Init();
    SetSoundService(pSound);
    CMusicManager* pMusic = CMusicManager::GetInstance();
    pMusic->Init();
    SetMusicService(pMusic);
}

void StopMusic() {
    SetMusicService(nullptr);
    if (CMusicManager* pMusic = CMusicManager::GetInstancePtr()) {
        pMusic->ClearRelaxMusics();
        pMusic->ClearCombatMusics();
    }
    CMusicManager::DestroyInstance();
}

void StopSound() {
    SetSoundService(nullptr);
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->Shutdown();
    sound::CSoundManager::DestroyInstance();
}

// The input manager with the keyboard pad as its current pad; the settings
// files read and write its key tables.
void StartInput() {
    input::CInputManager* pInput = input::CInputManager::GetInstance();
    input::CKeyboardPadXInput* pPad =
        base::mem::New<input::CKeyboardPadXInput>(base::mem::E_ALLOC_APP, GetMainWindow());
    pInput->SetPad(pPad);
    if (pPad != nullptr) pPad->Init();
    SetKeyboardBindings(pInput);
}

// Input off and the pad's vibration stopped, while the input manager is
// enabled. Shut-down paths: the input manager may already be gone.
void DisableInput() {
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    if (pInput == nullptr || !pInput->IsEnabled()) return;
    pInput->SetEnabled(false);
    if (pInput->GetPad() != nullptr) pInput->GetPad()->StopVibration();
}

void StopInput() {
    DisableInput();
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    if (pInput == nullptr) return;  // already gone
    SetKeyboardBindings(nullptr);
    input::IPad* pPad = pInput->GetPad();
    if (pPad != nullptr) {
        pPad->Shutdown();
        base::mem::Delete(pPad);
    }
    pInput->SetPad(nullptr);
    input::CInputManager::DestroyInstance();
}

// What the shell's services, conditions and the game flow ask of the game
// manager and the boss rush.
CGameManager* Game() { return CGameManager::GetInstancePtr(); }

// The game manager's freeze clock for the entity placement.
// The user's sign-out reaches the game manager.
void OnUserSignedOutForGame() {
    if (Game() != nullptr) Game()->OnUserSignedOut();
}

void ConnectGameManager() {
    // The save-data manager's results reach the game manager's record.
    if (CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr())
        pSaveData->SetResultHandler(&CGameManager::OnSaveDataRequestDone);
    CSignInManager::SetSignOutHook(&OnUserSignedOutForGame);
}

void DisconnectGameManager() {
    CSignInManager::SetSignOutHook(nullptr);
    if (CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr()) pSaveData->SetResultHandler(nullptr);
}

// The quick-time events: the game manager's slow motion.
class CQTEGameHost : public IQTEHost {
public:
    void SetSlomo(float fTimeScale, float fBlendTime) override {
        if (CGameManager* pGame = Game()) pGame->SetSlomo(fTimeScale, fBlendTime);
    }
};
CQTEGameHost s_qteHost;

// The game's implementations of the interfaces the lower layers own.
CGameEntityMotion s_EntityMotion;
CGameEntityModel s_EntityModel;
CGameEntityWorld s_EntityWorld;
CGameEntityClassData s_EntityClassData;
CGameEntitySounds s_EntitySounds;

void InstallQTEHost() { IQTEHost::Install(&s_qteHost); }

// The QTE manager goes before the game manager: its QTE and screen are released first.
void RemoveQTEHost() {
    CQTEManager::DestroyInstance();
    IQTEHost::Install(nullptr);
}

}  // namespace

bool IsStartupScriptLoaded() {
    if (g_pScriptState == nullptr) return false;  // the script state could not be made
    return CLuaLibraryManager::GetInstance()->FindLibrary(base::global::CRntString(kStartupLibrary)) != nullptr;
}

namespace {

// The screen settings the device starts with, and the frame hook of its window.
engine::render::SScreenSettingsAccess s_screenAccess;

}  // namespace

void StartEngine() {
    // A size no window can have starts at the default size, as the device start falls back to another mode.
    const int32_t iReadWidth = g_iScreenWidth;
    const int32_t iReadHeight = g_iScreenHeight;
    if (FitScreenSizeToWindow()) {
        // No settings yet (0 x 0) is no fault; a size that is there but unusable is.
        if (iReadWidth == 0 && iReadHeight == 0) {
            LOG_INFO("game", "no screen size in the settings: %d x %d", g_iScreenWidth, g_iScreenHeight);
        } else {
            LOG_WARN("game", "the screen size %d x %d of the settings is none a window can have: %d x %d instead",
                     iReadWidth, iReadHeight, g_iScreenWidth, g_iScreenHeight);
        }
    }
    const int32_t iWidth = g_iScreenWidth;
    const int32_t iHeight = g_iScreenHeight;
    const bool bFullScreen = g_bFullScreen;
    s_screenAccess.piWidth = &g_iScreenWidth;
    s_screenAccess.piHeight = &g_iScreenHeight;
    s_screenAccess.pbFullScreen = &g_bFullScreen;
    s_screenAccess.pfnFrame = &RunFrame;
    engine::render::CRenderSystem::SetScreenSettingsAccess(&s_screenAccess);
    CEngine::GetInstance()->Init();
    // The device falls back to a display mode the screen has when it cannot have the one asked for.
    if (iWidth != g_iScreenWidth || iHeight != g_iScreenHeight || bFullScreen != g_bFullScreen)
        LOG_WARN("game", "the screen mode %d x %d %s could not be had: the game runs at %d x %d %s", iWidth, iHeight,
                 bFullScreen ? "full screen" : "in a window", g_iScreenWidth, g_iScreenHeight,
                 g_bFullScreen ? "full screen" : "in a window");
}

void StopEngine() {
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->Shutdown();
    CEngine::DestroyInstance();
    engine::render::CRenderSystem::SetScreenSettingsAccess(nullptr);
    WindowHooks.FrameHook = nullptr;
}

void SetVersionText() {
    char cLetter = ' ';
    int iMajor = 0, iMinor = 0, iBuild = 0;
    if (const CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->GetVersion(cLetter, iMajor, iMinor, iBuild);
    char acText[kVersionTextSize];
    FormatVersionText(cLetter, iMajor, iMinor, iBuild, acText, sizeof(acText));
    CallLuaFunction("qvemessage.SetTextVersion", "s", static_cast<const char*>(acText));
}

void InstallGameInterfaces() {
    SetGameFlowServices(&s_gameFlowServices);
    sound::SetSoundGameState(&s_gameSoundState);
    SetBossRushGame(&s_gameBossRushState);
    IEntityMotion::Install(&s_EntityMotion);
    IEntityModel::Install(&s_EntityModel);
    IEntityWorld::Install(&s_EntityWorld);
    IEntityClassData::Install(&s_EntityClassData);
    IEntitySounds::Install(&s_EntitySounds);
    InstallDisplayObjectScriptValues();
}

void RemoveGameInterfaces() {
    RemoveDisplayObjectScriptValues();
    IEntitySounds::Install(nullptr);
    IEntityClassData::Install(nullptr);
    IEntityWorld::Install(nullptr);
    IEntityModel::Install(nullptr);
    IEntityMotion::Install(nullptr);
    SetBossRushGame(nullptr);
    sound::SetSoundGameState(nullptr);
    SetGameFlowServices(nullptr);
}

namespace {

// At debug level: the interfaces of the lower layers still on their null
// implementation.
void LogGameWiring() {
    struct SInterface {
        const char* szName;
        bool (*pfnInstalled)();
    };
    const SInterface aInterfaces[] = {
        {"IEntityRegistry", &IEntityRegistry::IsInstalled},   {"IEntityMotion", &IEntityMotion::IsInstalled},
        {"IEntityModel", &IEntityModel::IsInstalled},         {"IEntityWorld", &IEntityWorld::IsInstalled},
        {"IEntityClassData", &IEntityClassData::IsInstalled}, {"IEntitySounds", &IEntitySounds::IsInstalled},
    };
    for (const SInterface& i : aInterfaces)
        if (!i.pfnInstalled()) LOG_DEBUG("init", "interface %s: null implementation", i.szName);
}

}  // namespace

void InitGame() {
    base::mem::InstallGlobalAllocator();
    InstallGameInterfaces();
    base::global::CGlobalRntStringsMng::GetInstance();
    InitFileDevices();

    // The file cacher: every group enabled, no ids.
    CFileCacher* pCacher = CFileCacher::GetInstance();
    for (int32_t i = 0; i < CFileCacher::kNumGroups; ++i) pCacher->SetGroupEnabled(i, true);
    pCacher->UnregisterAll(-1);

    CSaveDataManager::GetInstance()->Start();

    // The sound manager with the sound system, then the music manager; sound writes statistics.
    base::stats::CStatsRegistry::GetInstance();
    StartSound();

    base::res::CResManager::GetInstance()->PushSearchPath(base::global::CStrId(kTextureSearchFolder));

    // The engine opens the window with its device.
    StartEngine();

    StartInput();

    CVirtualKeyboard::GetInstance()->SetEnabled(true);

    StartPadObservers();

    CreateGameScriptState();

    CFrameTimer::GetInstance()->InitTicks();

    // The cutscene director.
    CCutsceneDirector::GetInstance();

    // The game manager's init imports the system scripts and registers its pad observer.
    CGameManager* pGame = CGameManager::GetInstance();
    pGame->Init();
    // Save-data results and the user's sign-out reach the game manager.
    ConnectGameManager();
    // The entity's on-screen test reads the screen size of the settings.
    StartWorld();
    // Script method rows of the animation, the model updater, the movements and the input.
    RegisterAnimationScriptRows();
    StartModelUpdater();
    StartMovementComponent();
    StartPlayerMovement();
    StartPlayerInput();
    StartLife();
    StartAttack();
    StartMagic();
    StartChain();
    StartTaunts();
    StartCollisionObjects();
    StartSmartObjects();
    StartTargets();
    // The quick-time events' slow motion goes to the game manager.
    InstallQTEHost();

    pGame->RequestGameMode(base::global::CRntString("INTROLOGOS"));

    CSignInManager::GetInstance();

    StartRichPresence();

    CScoreboardManager& scoreboards = *CScoreboardManager::GetInstance();
    scoreboards.Init();
    RegisterScoreboardDefinitions(scoreboards);

    base::math::SRand(0);

    // The GUI manager: its stages, root and "gui/scripts/guimanager.lua".
    GUI::CGUIManager::GetInstance()->Init();

    // The subtitle manager: its screen under the GUI root.
    CSubtitleManager::GetInstance()->Init();

    CBossRush::GetInstance()->ResetTimer();

    SetVersionText();

    CCallbacksComponent::ResetCallbackCounters();
    base::global::ResetStringAllocStats();

    LogGameWiring();
}

// Each manager may already be gone (tests run parts of the start-up).
void ShutdownGame() {
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->SetLoadingScreen(false);

    // The threads that read files stop before anything they use goes.
    base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
    if (pLoader != nullptr && pLoader->IsRunning()) pLoader->Stop();

    if (CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr()) pSaveData->StopThread();
    DisableInput();
    if (CSignInManager* pSignIn = CSignInManager::GetInstancePtr()) pSignIn->TouchLock();
    CSignInManager::DestroyInstance();
    StopRichPresence();

    if (CGameManager* pGame = CGameManager::GetInstancePtr()) pGame->UnregisterPadObserver();
    if (GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr()) pGui->Shutdown();
    if (CSaveDataManager* pSaveData = CSaveDataManager::GetInstancePtr()) pSaveData->Stop();
    CSaveDataManager::DestroyInstance();
    RemoveQTEHost();
    StopTargets();
    StopAttack();
    StopMagic();
    StopChain();
    StopTaunts();
    StopSmartObjects();
    StopCollisionObjects();
    StopLife();
    StopPlayerInput();
    StopPlayerMovement();
    StopMovementComponent();
    StopModelUpdater();
    UnregisterAnimationScriptRows();
    StopWorld();
    DisconnectGameManager();
    CGameManager::DestroyInstance();
    SetBlackboardScriptAccess(SBlackboardScriptAccess());

    // The cutscene director; the cutscene player goes with it, before the
    // character classes whose preloaded cutscenes it deletes.
    CCutsceneDirector::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
    if (CScoreboardManager* pScoreboards = CScoreboardManager::GetInstancePtr()) pScoreboards->Shutdown();
    CScoreboardManager::DestroyInstance();
    // The entity pools delete their free entities, then the character classes go.
    if (CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr()) pPools->ClearAll();
    CEntityPoolManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    // The faction lists go once no entity is left.
    DestroyFactionLists();
    if (CSubtitleManager* pSubtitles = CSubtitleManager::GetInstancePtr()) pSubtitles->Shutdown();
    CSubtitleManager::DestroyInstance();
    CMinimapRoomGraph::DestroyInstance();
    CBossRush::DestroyInstance();
    StopPadObservers();
    if (CVirtualKeyboard* pTextEntry = CVirtualKeyboard::GetInstancePtr()) pTextEntry->SetEnabled(false);
    CVirtualKeyboard::DestroyInstance();
    StopInput();
    StopMusic();
    StopSound();

    StopEngine();

    base::stats::CStatsRegistry::DestroyInstance();
    CFrameTimer::DestroyInstance();
    GUI::CGUIManager::DestroyInstance();

    ShutdownTypeRegistry();

    DestroyScriptState();
    SetScriptInterruptCheck(nullptr);
    SetScriptErrorSink(nullptr);
    SetScriptMessageSink(nullptr);

    base::res::CResManager::Shutdown();

    // The file cacher gives back every pack it holds before the pack loader
    // goes, those of groups switched off included.
    if (CFileCacher* pCacher = CFileCacher::GetInstancePtr()) {
        for (int32_t i = 0; i < CFileCacher::kNumGroups; ++i) pCacher->SetGroupEnabled(i, true);
        pCacher->DiscardGroup(-1);
    }
    CFileCacher::DestroyInstance();

    ShutdownFileDevices();
    base::global::CGlobalRntStringsMng::DestroyInstance();
    RemoveGameInterfaces();
}
