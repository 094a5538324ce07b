// The world of the manager and pool tests.
#include "tests/game/world/charclass/CharClassWorld.h"

#include <algorithm>
#include <cctype>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/filecacher/FileCacher.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

// Builds and tears down the game around a pool test: types, clock, game manager, world and one
// scenario. The singletons outlive a test case by nature, so what one case makes has to be
// destroyed before the next. The helpers then add what the cases need, namely loaded classes,
// spawn points and the deferred steps of a frame.
DEFINE_TYPE(CTestSpawnPoint) {}

void CharClassWorld::SetUp() {
    RegisterAllTypes();
    base::global::PublishGameTime(10.0f);
    // The log is static and would otherwise still hold the lines of the previous case.
    CProbeComponent::s_Log.clear();
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    StartWorld();
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(m_pScenario);
}

void CharClassWorld::TearDown() {
    // The pools go first, while the classes, the world and the game manager still exist.
    CEntityPoolManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    StopWorld();
    CGameManager::DestroyInstance();
    CFileCacher::DestroyInstance();
    CBossRush::DestroyInstance();
    // The clock is global too, so the 10 seconds published by SetUp are taken back.
    base::global::PublishGameTime(0.0f);
}

void CharClassWorld::AddClass(const std::string& sName, const std::string& sBody) {
    std::string sLower = sName;
    // The path is in lower case while the class keeps its spelling: "Bat" is written to
    // actors/logic/bat/charclasses/bat.bqvad. The cast target is unsigned char because tolower is
    // undefined for negative values.
    std::transform(sLower.begin(), sLower.end(), sLower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    m_Files.PutClass("actors/logic/" + sLower + "/charclasses/" + sLower + ".bqvad", "class " + sName + "\n" + sBody);
    CCharClassManager::GetInstance()->LoadCharClass(CRntString(sName.c_str()), CRntString(""));
    ASSERT_NE(CCharClassManager::GetInstance()->FindCharClass(CRntString(sName.c_str())), nullptr) << sName;
}

void CharClassWorld::AfterReturn() {
    m_pScenario->UnregisterReturnedEntities();
    m_pManager->DropReturnedPooledEntities();
}

CEntity* CharClassWorld::AddSpawnPoint(const char* szClass) {
    CEntity* pEntity = m_pManager->CreateEntity("SpawnA", true);
    auto* pSpawn = CreateComponent<CTestSpawnPoint>(CTestSpawnPoint::GetStaticType());
    pSpawn->Setup(CRntString("SPAWNPOINT"), 1, 0.0f);
    // The name is written straight into the component, so a spawn point can ask for a class
    // without loading it.
    pSpawn->NameClass(szClass);
    pEntity->AddComponent(pSpawn);
    m_pScenario->AddEntity(pEntity);
    return pEntity;
}
