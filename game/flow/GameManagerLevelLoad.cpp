// CGameManager: the level load of a served scenario request: the scenario and
// its files, the level script, the player at its start point, fade and music.
#include "game/components/life/PlayerLifeComponent.h"
#include "game/flow/GameManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "base/file/FileManager.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "engine/facade/Engine.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/qte/QTEManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/EntityListFile.h"
#include "game/world/scenario/LogicFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SoundFile.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "services/music/MusicManager.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/WindowLayer.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// The GUI's style and priority of the level load's error messages.
constexpr const char* kMessageStyle = "Debug";
constexpr int32_t kMessagePriority = 100;
// The fader waits this long before a level's fade-in starts.
constexpr float kFadeInDelay = 1.0f;
// Effect pools a player class preloads per entry.
constexpr int32_t kPlayerEffectPreload = 1;
constexpr const char* kTeleportAction = "teleportexit";
constexpr const char* kIngameMode = "INGAME";

sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr();
    return pSound != nullptr ? pSound->GetSoundSystem() : nullptr;
}

// The component as an animation component, or null.
CAnimationComponent* AsAnimation(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())
               ? static_cast<CAnimationComponent*>(pComponent)
               : nullptr;
}

// The entity's "MOVEMENT" component when it is a player movement, or null.
CPlayerMovement* PlayerMovementOf(const CEntity* pEntity) {
    CComponent* pMovement = pEntity->GetComponentByName("MOVEMENT");
    return CTypedObject::IsA(pMovement, CPlayerMovement::GetStaticType()) ? static_cast<CPlayerMovement*>(pMovement)
                                                                          : nullptr;
}

// The GUI shows a level-load error. The level cannot be shown: the game ends
// with an error (the script's own message is on the log before this line).
void ShowLoadError(const char* szText) {
    // The log gets the GUI's lines as one: "Title|Line|Check LOG" as "Title: Line".
    char szLine[512];
    size_t n = 0;
    for (const char* p = szText; *p != '\0' && n + 3 < sizeof(szLine); ++p) {
        if (std::strcmp(p, "|Check LOG") == 0) break;
        if (*p == '|') {
            szLine[n++] = ':';
            szLine[n++] = ' ';
        } else {
            szLine[n++] = *p;
        }
    }
    szLine[n] = '\0';
    LOG_ERROR("game", "the level could not be loaded, the game ends: %s", szLine);
    if (GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager())
        pMessages->ShowMessageWithPriority(kMessageStyle, szText, kMessagePriority, nullptr);
    SetQuitOnError();
}

// A level file that was not read is named at warn: a damaged one (what it held
// after the damage is left out) or a missing one (the room goes on without it).
void ReportRoomFile(const char* szFile) {
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstancePtr();
    if (pFiles != nullptr && pFiles->FileExists(base::file::CPath(szFile))) {
        LOG_WARN("game", "the room file '%s' is damaged: the room goes on without what follows the damage", szFile);
    } else {
        LOG_WARN("game", "the room file '%s' is not there: the room goes on without it", szFile);
    }
}

// A room file that read as whole may still be empty, which no room file may be.
void CheckRoomFile(const char* szFile, bool bRead) {
    if (!bRead) return ReportRoomFile(szFile);
    base::file::CRntFile file;
    if (file.Open(base::file::CPath(szFile), CRntString("rb")) && file.GetSize() == 0)
        LOG_WARN("game", "the room file '%s' is empty: the room goes on without it", szFile);
    file.Close();
}

// Calls the dotted function with the letters' arguments; true only when it ran and its
// first result is true (a missing function answers false).
bool CallForTrue(const char* szName, const char* szFormat, ...) {
    lua_State* pState = g_pScriptState;
    if (pState == nullptr) return false;  // as every script call: no state, no call
    const int iTop = lua_gettop(pState);
    if (!LuaPushDottedFunction(pState, szName)) return false;
    va_list args;
    va_start(args, szFormat);
    const int iArgs = LuaPushResultsDeferred(pState, szFormat, args);
    va_end(args);
    LuaRaiseDeferredPushError(pState, iArgs);
    bool bTrue = false;
    if (lua_pcall(pState, iArgs, 1, 0) == 0) bTrue = lua_toboolean(pState, -1) != 0;
    lua_settop(pState, iTop);
    return bTrue;
}

// Sends a float to the entity's "MOVEMENT" component.
void SendMovementFloat(CEntity* pEntity, const char* szName, float fValue) {
    SComponentMessage message(CRntString("MOVEMENT"), CRntString(szName), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("f", double(fValue));
    message.m_Parameters.Seek(0, 0);
    pEntity->SendMessage(message);
}

// The animation component forces the action.
void ForceAction(CEntity* pEntity, const char* szAction) {
    CComponent* pAnimation = pEntity->GetComponentByName("ANIMATION");
    if (CTypedObject::IsA(pAnimation, CAnimationComponent::GetStaticType()))
        static_cast<CAnimationComponent*>(pAnimation)->SetAction(CRntString(szAction), true, false, true);
}

// The paths of a scenario's files: "maps/levels/<default><level>/<scenario>/<scenario>.<ext>".
struct SLevelFiles {
    SLevelFiles(const CRntString& sDefaultPath, const SScenarioRequest& request)
        : sBase(CRntString("maps/levels/") + sDefaultPath + request.sLevel + "/" + request.sScenario + "/" +
                request.sScenario),
          sCollision(sBase + ".bqvcd"),
          sScript(sBase + ".lua"),
          sLogic(sBase + ".bqvld"),
          sSound(sBase + ".bqvnd"),
          sNavigation(sBase + ".bgph"),
          sEntityList(sBase + ".bqvel") {}
    CRntString sBase;
    CRntString sCollision;
    CRntString sScript;
    CRntString sLogic;
    CRntString sSound;
    CRntString sNavigation;
    CRntString sEntityList;
};

}  // namespace

void CGameManager::LoadLevel() {
    // The values of the served request; a script may ask for the next one meanwhile.
    const SScenarioRequest request = m_ScenarioRequest;
    const uint32_t uRequests = m_uScenarioRequests;

    BeginLevelLoad(request);
    CScenario* pScenario = StartLevelScenario(request);
    if (pScenario == nullptr) return;  // out of memory: the load is dropped (said at debug)
    const SLevelFiles files(m_sDefaultPath, request);
    m_SpawnableCharClasses.Clear();
    SetSlomo(1.0f, 0.0f);
    ResetPlayerForLevel();
    const bool bScriptReady = ImportLevelScript(request, files.sScript);

    // The level files, in this order.
    CheckRoomFile(files.sEntityList.CStr(),
                  ReadEntityListFile(pScenario->GetPoolExclusions(), pScenario->GetAnimSetExclusions(),
                                     files.sEntityList.CStr()));
    CheckRoomFile(files.sCollision.CStr(), pScenario->LoadCollision(files.sCollision.CStr()));
    ResetMapSoundCount();
    CheckRoomFile(files.sSound.CStr(), ReadSoundFile(files.sSound.CStr()));
    pScenario->BuildSpatialNodes();
    CheckRoomFile(files.sLogic.CStr(), ReadLogicFile(files.sLogic.CStr()));
    pScenario->BuildMagneticFields();
    CheckRoomFile(files.sNavigation.CStr(), pScenario->LoadNavigationGraph(files.sNavigation.CStr()));

    BringPlayerIntoLevel(request, pScenario);
    StoreLevelPosition(request.sPlayerClass, request.sLevel, request.sScenario, request.sStartPoint);
    if (bScriptReady) InitLevelScript(request);
    ArriveAtStartPoint(request);
    FadeInLevel(request);
    if (sound::ISoundSystem* pSystem = SoundSystem()) pSystem->UnmuteMaster();
    if (request.bReload) CallLuaFunction((request.sScenario + ".OnReloaded").CStr(), "");
    // A request a script made during the load stays pending for the next frame. The
    // input manager keeps no vibration switch of its own: the settings decide it.
    if (m_uScenarioRequests == uRequests) m_ScenarioRequest.bPending = false;
    DropLoadLeftovers();
    PlaceAfterLoad(request);
    StartLevelMusic(request);
    if (sound::ISoundSystem* pSystem = SoundSystem()) {
        if (!pSystem->GetFlagSetting()) pSystem->SetFlagSetting(true);
    }
    m_bLoading = false;
    m_bCheckDeferredDestroys = true;
}

void CGameManager::BeginLevelLoad(const SScenarioRequest& request) {
    GetGameBlackboard().m_bReadOnly = false;
    if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) pQTEs->SetEnabled(true);
    if (!request.sPlayerClass.IsEmpty() && GetPlayer() == nullptr)
        CreatePlayer(request.sPlayerClass, MakePlayerEntityName(request.sPlayerClass));
}

CScenario* CGameManager::StartLevelScenario(const SScenarioRequest& request) {
    CScenario* pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, request.sLevel, request.sScenario);
    SetScenario(pScenario);
    if (pScenario == nullptr) {
        LOG_DEBUG("game", "no memory for the scenario '%s'", request.sScenario.CStr());
        m_ScenarioRequest.bPending = false;
        m_bLoading = false;
        return nullptr;
    }
    UpdateMagneticRenderParam();
    CEngine::GetInstance()->LoadSceneIntoSlot(CEngine::kLevelSlot, m_sDefaultPath.CStr(), request.sLevel.CStr(),
                                              request.sScenario.CStr(), true);
    return pScenario;
}

void CGameManager::ResetPlayerForLevel() {
    if (CEntity* pPlayer = GetPlayer()) {
        for (CComponent* pComponent : pPlayer->GetComponents()) pComponent->OnLevelLoaded();
    }
    // The in-game mode's start button, forbidden by the scenario change, is allowed again.
    if (CGameModeBase* pIngame = GetGameMode(CRntString(kIngameMode))) pIngame->SetStartButtonForbidden(false);
}

bool CGameManager::ImportLevelScript(const SScenarioRequest& request, const CRntString& sScript) {
    // The level script is a library named after the scenario.
    char szText[512];
    if (CLuaLibraryManager::GetInstance()->ImportLibraryWithName(request.sScenario, sScript, false) == 0) {
        std::snprintf(szText, sizeof(szText), "Level LUA Load Error|File '%s'|Check LOG", sScript.CStr());
        ShowLoadError(szText);
        return false;
    }
    if (!CallForTrue("Scenario.SetCurrentScenario", "s", request.sScenario.CStr())) {
        std::snprintf(szText, sizeof(szText), "Scenario.SetCurrentScenario failed|ScenarioID '%s'|Check LOG",
                      request.sScenario.CStr());
        ShowLoadError(szText);
        return false;
    }
    return true;
}

void CGameManager::BringPlayerIntoLevel(const SScenarioRequest& request, CScenario* pScenario) {
    AddAnimSetToLoad(CRntString::ToUpper(request.sScenario.CStr()));
    CEntity* pPlayer = GetPlayer();
    pScenario->AddEntity(pPlayer);
    CEntityPoolManager::GetInstance()->FillScenarioPools();
    // Filling the pools may have made the player.
    if (pPlayer == nullptr) pPlayer = GetPlayer();
    if (pPlayer == nullptr) {
        LOG_WARN("game", "the player of class '%s' could not be made; the room '%s' has no hero",
                 request.sPlayerClass.CStr(), request.sScenario.CStr());
        return;
    }
    if (CCharClass* pClass = pPlayer->GetCharClass()) pClass->PreloadEffects(kPlayerEffectPreload, true);
    CEntity* pStart = request.sStartPoint.IsEmpty() ? nullptr : FindEntity(request.sStartPoint);
    if (pStart != nullptr) PlaceAtStartPoint(pPlayer, pStart);
    if (pStart == nullptr && !request.sStartPoint.IsEmpty())
        LOG_WARN("game", "the start point '%s' is not in the room '%s'; the player stays where he was",
                 request.sStartPoint.CStr(), request.sScenario.CStr());
    pPlayer->SetComponentsVisible(true);
    if (request.bReload) {
        if (CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(pPlayer)) pLife->OnInventoryReloaded();
    }
    if (CAnimationComponent* pAnimation = AsAnimation(pPlayer->GetComponentByName("ANIMATION"))) {
        // The set's actions join the player's; those it has already stay.
        for (const CRntString& sSet : m_AnimSetsToLoad) pAnimation->PopulateActions(sSet.CStr());
        pAnimation->m_bFrozen = false;
        pAnimation->m_fFreezeTime = 0.0f;
    }
}

void CGameManager::InitLevelScript(const SScenarioRequest& request) {
    if (!CallForTrue("Scenario.InitScenario", "sssb", request.sLevel.CStr(), request.sScenario.CStr(),
                     request.sStartPoint.CStr(), request.bReload)) {
        char szText[512];
        std::snprintf(szText, sizeof(szText), "Scenario.InitScenario failed|LevelID '%s'|ScenarioID '%s'|Check LOG",
                      request.sLevel.CStr(), request.sScenario.CStr());
        ShowLoadError(szText);
        return;
    }
    CallLuaFunction("guicallbacks.OnNewScenarioLoaded", "ssb", request.sLevel.CStr(), request.sScenario.CStr(),
                    request.bReload);
}

void CGameManager::ArriveAtStartPoint(const SScenarioRequest& request) {
    // Looked up again: the level script may have removed the entity.
    CEntity* pPlayer = GetPlayer();
    CEntity* pStart = request.sStartPoint.IsEmpty() ? nullptr : FindEntity(request.sStartPoint);
    CStartPointComponent* pStartPoint = CStartPointComponent::Of(pStart);
    if (pPlayer != nullptr && pStartPoint != nullptr) pStartPoint->OnPlayerPlaced(pPlayer);
}

void CGameManager::FadeInLevel(const SScenarioRequest& request) {
    // The fader and the transition exist from Init on.
    if (!request.bFadeIn || m_pScreenFader == nullptr || m_pTransition == nullptr) return;
    float fTime = m_fFadeInTime;
    if (m_fFadeInTimeOnce > 0.0f) {
        fTime = m_fFadeInTimeOnce;
        m_fFadeInTimeOnce = -1.0f;
    }
    m_bUseTransitioner = true;
    if (m_pScreenFader->IsFadedOut()) m_pScreenFader->FadeIn(CVector3D(0.0f, 0.0f, 0.0f), kFadeInDelay, fTime);
}

void CGameManager::DropLoadLeftovers() {
    DestroyPendingEntities();
    CEngine::GetInstance()->ClearItems(0);
    if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr()) {
        if (base::packages::CPackManagerDevice* pDevice = pLoader->GetDevice()) pDevice->UnmountUnreferenced();
    }
}

void CGameManager::PlaceAfterLoad(const SScenarioRequest& request) {
    CEntity* pPlayer = GetPlayer();
    CEntity* pTeleporter = request.sTeleporter.IsEmpty() ? nullptr : FindEntity(request.sTeleporter);
    if (pPlayer != nullptr && pTeleporter != nullptr) PlaceAtTeleporter(pPlayer, pTeleporter);
    if (!request.sAfterLoad.IsEmpty() && GetCamera() != nullptr &&
        GetCamera()->GetCachedComponent(E_CACHED_CAMERA) != nullptr) {
        if (std::strchr(request.sAfterLoad.CStr(), '.') != nullptr) {
            CallLuaFunction(request.sAfterLoad.CStr(), "");
        } else if (m_pScenario != nullptr) {
            m_pScenario->ActivateLogicCamera(request.sAfterLoad, true);
        }
    }
    // A level that set no camera up leaves it following the player.
    FollowPlayerWithIdleCamera();
}

void CGameManager::StartLevelMusic(const SScenarioRequest& request) {
    CFXPoolManager::GetInstance()->PreloadCombatEffects();
    CEntity* pPlayer = GetPlayer();
    if (pPlayer == nullptr || m_pScenario == nullptr || !m_pScenario->GetMusicStopAllowed()) return;
    CMusicManager* pMusic = CMusicManager::GetInstancePtr();
    if (sound::CSoundManager* pSound = sound::CSoundManager::GetInstancePtr()) pSound->StopAllStreams();
    if (pMusic != nullptr) pMusic->Reset();
    const CRntString* pClassName = pPlayer->GetCharClassName();
    CallLuaFunction("ScenarioMusic.SetScenarioMusic", "ss", pClassName != nullptr ? pClassName->CStr() : "",
                    request.sScenario.CStr());
    if (pMusic != nullptr) pMusic->StartRelaxMusic();
}

void CGameManager::PlaceAtStartPoint(CEntity* pPlayer, CEntity* pStart) {
    CVector3D vPosition = pStart->GetPosition();
    const CStartPointComponent* pStartPoint = CStartPointComponent::Of(pStart);
    if (pStartPoint != nullptr && pStartPoint->SnapsToFloor()) {
        CVector3D vSnapped;
        vPosition = pStart->SnapToFloor(&vPosition, vSnapped);
    }
    pPlayer->SetPosition(false, vPosition);
    pPlayer->SetDirection(pStart->GetDirection());
    CPlayerMovement* pMovement = PlayerMovementOf(pPlayer);
    if (pMovement == nullptr) return;  // a player class without the movement component
    const float fDirX = pStart->GetDirection().y > 0.0f ? 1.0f : -1.0f;
    SendMovementFloat(pPlayer, "DirX", fDirX);
    SendMovementFloat(pPlayer, "ViewDirX", fDirX);
    ResetTriggerHistory();
    pMovement->SetVelocity(CVector3D());
    pMovement->ResetState(true);
    // A start point on the floor puts the player at his height above it, as a
    // landing would, so the room's first frames do not show him sunk in it.
    pMovement->PlaceAt(pPlayer->GetPosition(), nullptr);
    pMovement->SnapshotPosition();
}

void CGameManager::PlaceAtTeleporter(CEntity* pPlayer, CEntity* pTeleporter) {
    ForceAction(pTeleporter, kTeleportAction);
    if (auto* pFX = pTeleporter->GetComponent<CFXComponent>(CRntString("FX"))) pFX->HideOverlayModel();
    const CVector3D& vAt = pTeleporter->GetPosition();
    pPlayer->SetPosition(false, CVector3D(vAt.x, vAt.y, vAt.z + kTeleporterArrivalHeight));
    pPlayer->SetDirection(CVector3D(0.0f, 0.0f, 0.0f));
    ResetTriggerHistory();
    if (CPlayerMovement* pMovement = PlayerMovementOf(pPlayer)) pMovement->SetVelocity(CVector3D(0.0f, 0.0f, -1.0f));
    ForceAction(pPlayer, kTeleportAction);
}

void CGameManager::StoreLevelPosition(const CRntString& sPlayerClass, const CRntString& sLevel,
                                      const CRntString& sScenario, const CRntString& sStartPoint) {
    CRntString sSection = sPlayerClass;
    if (sSection.IsEmpty()) {
        CEntity* pPlayer = GetPlayer();
        const CRntString* pClassName = pPlayer != nullptr ? pPlayer->GetCharClassName() : nullptr;
        if (pClassName != nullptr) sSection = *pClassName;
    }
    CBlackboard& game = GetGameBlackboard();
    game.SetStringInSection(sSection, CRntString("LevelID"), sLevel);
    game.SetStringInSection(sSection, CRntString("ScenarioID"), sScenario);
    game.SetStringInSection(sSection, CRntString("StartPoint"), sStartPoint);
    game.SetStringInSection(CRntString("GAME"), CRntString("Player"), sSection);
}

CRntString CGameManager::GetPlayerSectionName(const CRntString& sName) {
    if (!sName.IsEmpty()) return sName;
    CBlackboard& game = GetGameBlackboard();
    if (auto* pElement = game.GetSections().Find(CRntString("GAME"))) {
        CRntString sPlayer("");
        if (pElement->GetValue()->GetString(CRntString("Player"), sPlayer) && !sPlayer.IsEmpty()) return sPlayer;
    }
    CEntity* pPlayer = GetPlayer();
    const CRntString* pClassName = pPlayer != nullptr ? pPlayer->GetCharClassName() : nullptr;
    if (pClassName != nullptr && !pClassName->IsEmpty()) return *pClassName;
    return CRntString("GAME");
}

void CGameManager::UpdateMagneticRenderParam() {
    CEngine* pEngine = CEngine::GetInstance();
    static const CStrId s_idMagnetic("Magnetic");
    CEntity* pPlayer = GetPlayer();
    CComponent* pMovement = pPlayer != nullptr ? pPlayer->GetCachedComponent(E_CACHED_MOVEMENT) : nullptr;
    const bool bOn = pPlayer == nullptr || (CTypedObject::IsA(pMovement, CPlayerMovement::GetStaticType()) &&
                                            static_cast<CPlayerMovement*>(pMovement)->HasMagneticRailsItem());
    pEngine->SetRenderParam(s_idMagnetic, bOn ? 1.0f : 0.0f);
}
