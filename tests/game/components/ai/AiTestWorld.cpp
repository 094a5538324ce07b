/*
 * Sets up and takes down the game world that the AI tests share. The manager and the scenario must
 * exist before entities are made, since Make creates them through the manager. The player and the
 * zone are fixed parts of the world, while tests add enemies through Enemy.
 */
#include "tests/game/components/ai/AiTestWorld.h"

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"

using base::global::CRntString;
using base::math::CVector3D;

void AiWorld::SetUp() {
    RegisterAllTypes();
    // The clock starts at 100 rather than 0, and tests publish later times from there; TearDown
    // puts it back to 0 so the next test does not inherit it.
    base::global::PublishGameTime(100.0f);
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    StartWorld();
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(m_pScenario);
    m_pPlayer = Make("Hero", 0.0f);
    Add<CInputComponent>(m_pPlayer, "INPUT");
    m_pPlayerLife = Add<CTestLife>(m_pPlayer, "LIFE");
    m_pPlayerLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pZone = Make("ZoneA", 0.0f);
    m_pZoneComponent = Add<CCombatZoneComponent>(m_pZone, "COMBATZONE");
    base::file::CRntFile params;
    params.WriteFormat("fffffffff", 2000.0f, 2000.0f, 2000.0f, 2000.0f, 2000.0f, 2000.0f, 2000.0f, 2000.0f, 2000.0f);
    m_pZoneComponent->SetScenarioParams(params);
    m_pZoneComponent->OnEnterScenario(m_pScenario);
}

void AiWorld::TearDown() {
    StopWorld();
    CGameManager::DestroyInstance();
    base::global::PublishGameTime(0.0f);
}

CEntity* AiWorld::Make(const char* szName, float fX) {
    CEntity* pEntity = m_pManager->CreateEntity(szName, true);
    pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
    return pEntity;
}

// The life component is filled and alive before the AI component is added. A caller that passes
// ppLife gets the life back to change it during the test.
CAIComponent* AiWorld::Enemy(const char* szName, float fX, const char* szDefinition, CTestLife** ppLife) {
    CEntity* pEntity = Make(szName, fX);
    CTestLife* pLife = Add<CTestLife>(pEntity, "LIFE");
    pLife->ForceLife(100.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    if (ppLife != nullptr) *ppLife = pLife;
    return test_support::AddTestAI(pEntity, szDefinition);
}
