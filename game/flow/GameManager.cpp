// CGameManager: construction, start-up and shut-down.
#include "game/flow/GameManager.h"

#include "services/steam/SteamManager.h"

#include "game/core/entity/Entity.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/DebugManager.h"
#include "game/flow/GameManagerExpressionWorld.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/AStar.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

namespace {

// The player statistics sample the game manager's player.
CEntity* PlayerForStats() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetPlayer() : nullptr;
}

}  // namespace

CGameManager::CGameManager() : m_Entities(37, true), m_ItemEntities(37, true) {
    IEntityRegistry::Install(this);
    // The slow-motion ramp idles at the time scale until a slow motion starts.
    m_TimeScaleBlend.Start(m_fTimeScale, m_fTimeScale, 0.0f, "");
}

CGameManager::~CGameManager() {
    CGameManagerExpressionWorld::Remove(this);
    DestroyTransition();
    // Entities dying in the shut-down below find no registry.
    IEntityRegistry::Install(nullptr);
    base::mem::Delete(m_pSlomoEndParams);
    m_pSlomoEndParams = nullptr;
    // The cutscene player's current cutscene stops.
    StopCutscenePlayer();
    // The scenario goes before the entities (it hands its own to DestroyEntity).
    SetScenario(nullptr);
    m_CutscenesToPreload.Clear();

    DestroyPendingEntities();
    // Loose entities were never filed; nothing else would free them.
    while (!m_LooseEntities.IsEmpty()) {
        CEntity* pEntity = m_LooseEntities.GetHead()->m_value;
        m_LooseEntities.PopFront();
        PoolOrDelete(pEntity);
    }
    // Every hashed entity, including those queued while the loose ones died.
    DestroyAllEntities(true);

    DeleteLogicFXPresets();
    // The game modes, the labels' displays and the overlay callback,
    // which points at this manager.
    DeleteGameModes();
    for (SFloatingLabel& label : m_Labels) ReleaseLabel(label);
    if (auto* pSteam = base::sys::win::steamworks::CSteamManager::GetInstancePtr()) pSteam->SetOverlayListener(nullptr);

    ClearOrbPools();
    // The scheduled script calls.
    CScheduledFunctionManager::DestroyInstance();
    DestroyFader();

    DeleteLogicFXObjects();  // the camera shakes and the pooled preset,
    ClearProgressionDefs();  // and the progression definitions
    // The game's service singletons; their getters make fresh ones for the next game.
    CTeamManager::DestroyInstance();
    CDebugManager::DestroyInstance();
    CFXPoolManager::DestroyInstance();
    CLiteralTable::DestroyInstance();
    CPlayerStats::DestroyInstance();
    CPlayerStats::SetPlayerSource(nullptr);
    CAStar::DestroyInstance();
}

void CGameManager::SetScenario(CScenario* pScenario) {
    if (pScenario == m_pScenario) return;
    CScenario* pOld = m_pScenario;
    // Cleared first: the old scenario's deletion must not find itself current.
    m_pScenario = nullptr;
    base::mem::Delete(pOld);
    m_pScenario = pScenario;
}

void CGameManager::Init() {
    if (m_bInitialised) return;
    m_bInitialised = true;

    // The overlay pauses the streams while it is open.
    InstallOverlayListener();

    // The language of the platform, loaded once.
    CLiteralTable::GetInstance()->InitLanguage();

    // The class-name registry, so that components can be created by class name.
    GetTypeRegistry();
    RegisterAllTypes();

    // The team manager ranks its candidates by descending priority.
    CTeamManager::InstallRankingComparator();
    CTeamManager::GetInstance();
    CPlayerStats::GetInstance();
    CPlayerStats::SetPlayerSource(PlayerForStats);

    CreateLogicFXObjects();  // the pooled camera shakes and the pooled preset
    // The slow-motion ramp starts idle at the current time scale.
    m_TimeScaleBlend.Start(m_fTimeScale, m_fTimeScale, 0.0f, "");
    InitFader();

    // Conditions find entities and blackboards through the game manager.
    CGameManagerExpressionWorld::Install(this);

    // The game modes, the system scripts, the pad observer. The
    // sound statistics (PublishSoundStats) become the engine's statistics hook
    // once the engine has one.
    CreateGameModes();
    ImportSystemScripts();
    RegisterPadObserver();
}
