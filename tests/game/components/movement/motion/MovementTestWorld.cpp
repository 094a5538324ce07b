// The movement tests' world.
#include "tests/game/components/movement/motion/MovementTestWorld.h"

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

// Builds and tears down the small world the movement tests run in: the engine, the registered
// types, the entity registry, a scenario, character classes and entities. SetUp has to come first,
// because components are created by class name from the registered types. MakeEntity and
// MakeScenario work in either order, since the later call joins the entities to the scenario. The
// fixture keeps raw pointers to what it makes and owns it; TearDown detaches the entities from the
// scenario before deleting anything.
DEFINE_TYPE(CTestMovement) {}

CEntity* CMovementTestRegistry::FindEntity(const CRntString& sName) const {
    auto it = m_Entities.find(sName.CStr());
    return it != m_Entities.end() ? it->second : nullptr;
}

namespace {

CCharClass* LoadClass(const std::string& sClassSource) {
    CCharClass* pClass = test_support::LoadClassSource(sClassSource);
    EXPECT_NE(pClass, nullptr);
    return pClass;
}

}  // namespace

void MovementWorld::SetUp() {
    // Comes first because the calls below already allocate through base::mem::New.
    base::mem::InstallGlobalAllocator();
    // The game's classes (the grab class among them), created by name as the entities' data does.
    RegisterAllTypes();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    IEntityRegistry::Install(&m_Registry);
    StartWorld();
}

void MovementWorld::TearDown() {
    // Entities leave the scenario while both sides still exist; after the delete below, such a
    // call would work on a dead scenario.
    for (CTestEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
    base::mem::Delete(m_pScenario);
    m_Registry.m_pScenario = nullptr;
    CTeamManager::DestroyInstance();
    for (CTestEntity* pEntity : m_Entities) base::mem::Delete(pEntity);
    // Classes go after the entities that were given them through SetCharClass.
    for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
    StopWorld();
    IEntityRegistry::Install(nullptr);
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    ShutdownTypeRegistry();
}

CComponent* MovementWorld::AddComponent(CEntity* pEntity, const char* szClass, const char* szKey) {
    auto* pComponent = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
    EXPECT_NE(pComponent, nullptr) << szClass;
    // EXPECT_NE only records the failure and carries on, so this return keeps the null from being
    // used below.
    if (pComponent == nullptr) return nullptr;
    pComponent->Setup(CRntString(szKey), 0, 0.0f);
    pEntity->AddComponent(pComponent);
    // Refreshing after each addition lets the movement, which MakeEntity adds first, find siblings
    // added later. GetFloorOffset depends on this: it answers 0 until the model updater is a known
    // sibling.
    pEntity->UpdateComponentCache();
    return pComponent;
}

CTestEntity* MovementWorld::MakeEntity(const char* szName, const SParts& parts) {
    auto* pEntity = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
    m_Entities.push_back(pEntity);
    // A second entity with the same name replaces the first in lookups, while m_Entities still
    // owns both.
    m_Registry.m_Entities[szName] = pEntity;
    pEntity->SetSize(parts.m_fRadius, parts.m_fHalfHeight, parts.m_fCentreHeight);
    if (parts.m_pClassSource != nullptr) {
        CCharClass* pClass = LoadClass(parts.m_pClassSource);
        m_Classes.push_back(pClass);
        pEntity->SetCharClass(pClass, pClass->GetName());
    }
    AddComponent(pEntity, "CTestMovement", "MOVEMENT");
    if (parts.m_bAnimation) AddComponent(pEntity, "CAnimationComponent", "ANIMATION");
    if (parts.m_bModel) AddComponent(pEntity, "CModelUpdaterComponent", "MODELUPDATER");
    if (CAnimationComponent* pAnim = AnimationOf(pEntity)) pAnim->PopulateActions("DEFAULT");
    if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
    return pEntity;
}

CTestMovement* MovementWorld::MovementOf(CEntity* pEntity) {
    return pEntity->GetComponent<CTestMovement>(CRntString("MOVEMENT"));
}

CAnimationComponent* MovementWorld::AnimationOf(CEntity* pEntity) {
    return pEntity->GetComponent<CAnimationComponent>(CRntString("ANIMATION"));
}

CScenario* MovementWorld::MakeScenario(const std::string& sCollisionSource) {
    for (CTestEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
    base::mem::Delete(m_pScenario);
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::ParseCollisionSource(sCollisionSource, &parsed, &error)) << error;
    EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Writing leaves the position at the end of the data, so the file is rewound before it is read
    // back.
    file.Seek(0, 0);
    EXPECT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
    // Needs the polygons just read, so it cannot move above ReadCollisionData.
    m_pScenario->BuildSpatialNodes();
    m_Registry.m_pScenario = m_pScenario;
    for (CTestEntity* pEntity : m_Entities) pEntity->SetScenario(m_pScenario);
    return m_pScenario;
}

void MovementWorld::Play(CEntity* pEntity, const char* szAction) {
    CAnimationComponent* pAnim = AnimationOf(pEntity);
    ASSERT_NE(pAnim, nullptr);
    // An action that already plays is left running and is not restarted. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    if (pAnim->GetCurrentActionName() == CRntString(szAction)) return;
    ASSERT_NE(pAnim->SetAction(CRntString(szAction), true, false, false), nullptr) << szAction;
}
