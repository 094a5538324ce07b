// The player movement tests' world.
#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/PlayerInterpolation.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;

// Builds and tears down the world in which the player movement tests run. SetUp brings up the
// allocator, the types, the engine and the registry; a test then calls MakeScenario to turn
// collision text into a level, and MakePlayer or MakeEntity to assemble entities from components
// created by class name. Both orders of these calls work, because a new scenario takes in the
// entities already made and a new entity joins the scenario already there. Frame steps the hero,
// and TearDown deletes the entities, classes and scenario held by the fixture's members.
DEFINE_TYPE(CTestPlayerMovement) {}

// Created by name: linked through these references.
extern const CType* const g_apPlayerTestWorldTypes[];
// The extern declaration above matters: a const array at namespace scope is otherwise local to
// this file, and an unused local table could be dropped together with the references it holds.
const CType* const g_apPlayerTestWorldTypes[] = {
    CAnimationComponent::GetStaticType(),    CCallbacksComponent::GetStaticType(),
    CModelUpdaterComponent::GetStaticType(), CPlayerInterpolation::GetStaticType(),
    CInputComponent::GetStaticType(),        CTestPlayerAttack::GetStaticType()};
DEFINE_TYPE(CTestPlayerSibling) {}
DEFINE_TYPE(CTestPlayerModel) {}

bool CTestPlayerModel::SetNodeAnimated(base::global::CStrId node, bool bAnimated) {
    m_Animated.emplace_back(node.CStr(), bAnimated);
    return CModelUpdaterComponent::SetNodeAnimated(node, bAnimated);
}

// The two triangles share the edge 1-2 and wind so that both normals point up: for the first, (v1
// - v0) x (v2 - v0) is (0, 0, 2000) x (2000, 0, 0), which points along +y.
const char* const kPlayerFloor = R"(
vertex -1000 0 -1000
vertex -1000 0 1000
vertex 1000 0 -1000
vertex 1000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
)";

// Looks up the name under which the entity was registered; SetTestName does not move the entry.
// Using find keeps an unknown name from being inserted, and the answer is then null.
CEntity* CPlayerTestRegistry::FindEntity(const CRntString& sName) const {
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

void PlayerMovementWorld::SetUp() {
    base::mem::InstallGlobalAllocator();
    RegisterAllTypes();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    // The game has its manager; it registers itself as the entity registry, so the test's goes in after.
    CGameManager::GetInstance();
    IEntityRegistry::Install(&m_Registry);
    StartWorld();
}

// The order follows who points at whom: entities leave the scenario before it is deleted, and they
// are deleted before the character classes they were given. The engine and the type registry go
// last, after the objects built on them.
void PlayerMovementWorld::TearDown() {
    for (CTestPlayerEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
    base::mem::Delete(m_pScenario);
    // GetScenario reads this pointer, so it must not outlive the scenario while the managers and
    // entities are being destroyed.
    m_Registry.m_pScenario = nullptr;
    CTeamManager::DestroyInstance();
    CGameManager::DestroyInstance();
    for (CTestPlayerEntity* pEntity : m_Entities) base::mem::Delete(pEntity);
    for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
    // A splash makes the effect pools; they go with the world.
    CFXPoolManager::DestroyInstance();
    StopWorld();
    // m_Registry is a member of the fixture and dies with it, so the installed pointer is
    // withdrawn.
    IEntityRegistry::Install(nullptr);
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    ShutdownTypeRegistry();
}

// Creates the component from its registered class name, sets its key, adds it and refreshes the
// sibling cache. Callers cast the result without a check, so the name and the cast must agree.
CComponent* PlayerMovementWorld::AddComponent(CEntity* pEntity, const char* szClass, const char* szKey) {
    auto* pComponent = CreateTypedObjectByName<CComponent>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
    EXPECT_NE(pComponent, nullptr) << szClass;
    if (pComponent == nullptr) return nullptr;
    pComponent->Setup(CRntString(szKey), 0, 0.0f);
    pEntity->AddComponent(pComponent);
    pEntity->UpdateComponentCache();
    return pComponent;
}

// Assembles the hero in a fixed order: size and class first, then the components, then their
// initialisation, the actions, and last the scenario. A part left out of the SParts leaves its
// fixture pointer unchanged.
CTestPlayerEntity* PlayerMovementWorld::MakePlayer(const std::string& sClassSource, const SParts& parts) {
    auto* pEntity = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    m_Entities.push_back(pEntity);
    m_Registry.m_Entities["Hero"] = pEntity;
    pEntity->SetSize(parts.m_fRadius, parts.m_fHalfHeight, parts.m_fCentreHeight);
    CCharClass* pClass = LoadClass(sClassSource);
    m_Classes.push_back(pClass);
    pEntity->SetCharClass(pClass, pClass->GetName());
    m_pAnim = static_cast<CAnimationComponent*>(AddComponent(pEntity, "CAnimationComponent", "ANIMATION"));
    AddComponent(pEntity, "CCallbacksComponent", "CALLBACKS");
    if (parts.m_bModel) {
        m_pModel = static_cast<CTestPlayerModel*>(AddComponent(pEntity, "CTestPlayerModel", "MODELUPDATER"));
    }
    AddComponent(pEntity, "CPlayerInterpolation", "INTERPOLATION");
    if (parts.m_bInput) m_pInput = static_cast<CInputComponent*>(AddComponent(pEntity, "CInputComponent", "INPUT"));
    if (parts.m_bAttack) m_pAttack = AddComponent(pEntity, "CTestPlayerAttack", "ATTACK");
    m_pMovement = static_cast<CTestPlayerMovement*>(AddComponent(pEntity, "CTestPlayerMovement", "MOVEMENT"));
    // Runs once the siblings are attached; tests that add a component later call BindSiblings
    // themselves.
    pEntity->InitializeComponents();
    m_pAnim->PopulateActions("DEFAULT");
    // Play asserts that the action can be set, so a class without "relax" must skip it.
    if (m_pAnim->HasAction(CRntString("relax"))) Play(pEntity, "relax");
    if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
    m_pHero = pEntity;
    return pEntity;
}

// Leaves the hero's fixture pointers alone, so Frame still steps the hero. This entity gets no
// size and no starting action; a test that wants an action calls Play.
CTestPlayerEntity* PlayerMovementWorld::MakeEntity(const char* szName, const std::string& sClassSource) {
    auto* pEntity = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
    m_Entities.push_back(pEntity);
    m_Registry.m_Entities[szName] = pEntity;
    CCharClass* pClass = LoadClass(sClassSource);
    m_Classes.push_back(pClass);
    pEntity->SetCharClass(pClass, pClass->GetName());
    auto* pAnim = static_cast<CAnimationComponent*>(AddComponent(pEntity, "CAnimationComponent", "ANIMATION"));
    AddComponent(pEntity, "CMovementComponent", "MOVEMENT");
    pEntity->InitializeComponents();
    pAnim->PopulateActions("DEFAULT");
    if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
    return pEntity;
}

CAnimationComponent* PlayerMovementWorld::AnimationOf(CEntity* pEntity) {
    return pEntity->GetComponent<CAnimationComponent>(CRntString("ANIMATION"));
}

CScenario* PlayerMovementWorld::MakeScenario(const std::string& sCollisionSource) {
    for (CTestPlayerEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
    base::mem::Delete(m_pScenario);
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::ParseCollisionSource(sCollisionSource, &parsed, &error)) << error;
    EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Writing left the position at the end; reading has to start from the first byte.
    file.Seek(0, 0);
    EXPECT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
    // A polygon naming a player animation set makes the game manager, which installs itself.
    IEntityRegistry::Install(&m_Registry);
    m_pScenario->BuildSpatialNodes();
    m_Registry.m_pScenario = m_pScenario;
    for (CTestPlayerEntity* pEntity : m_Entities) pEntity->SetScenario(m_pScenario);
    return m_pScenario;
}

// Leaves an action that is already current running instead of restarting it. The comparison uses
// the full current name: with the swim prefix, asking for "relax" while "swimrelax" plays does not
// match, and the action is set again.
void PlayerMovementWorld::Play(CEntity* pEntity, const char* szAction) {
    CAnimationComponent* pAnim = AnimationOf(pEntity);
    ASSERT_NE(pAnim, nullptr);
    if (pAnim->GetCurrentActionName() == CRntString(szAction)) return;
    ASSERT_NE(pAnim->SetAction(CRntString(szAction), true, false, false), nullptr) << szAction;
}

void PlayerMovementWorld::Queue(EInputAction eAction, int32_t iKind) {
    ASSERT_NE(m_pInput, nullptr);
    m_pInput->GetMovementInput().Append({eAction, iKind, 0.0f, false, kPlayerFrame, true, 0.0f});
}

// The animation goes first so the movement works with the action as it stands after this step.
// Both pointers are null until a player has been made.
void PlayerMovementWorld::Frame(float fStep) {
    m_pAnim->Update(fStep);
    m_pMovement->Update(fStep);
}

// ---- The air tests' world

DEFINE_TYPE(CTestAirMovement) {}

void CTestAirMovement::ProjectToFloor(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fLength,
                                      bool& bFound) {
    if (!m_bProjectionMisses) {
        CTestPlayerMovement::ProjectToFloor(vOut, vFrom, fLength, bFound);
        return;
    }
    // A miss returns the start point, so the caller's output is set either way.
    vOut = vFrom;
    bFound = false;
}

CTestPlayerEntity* PlayerAirWorld::MakeAirPlayer(const std::string& sClassSource, bool bLife, const char* pLifeClass) {
    // Without this, a second call with bLife false would leave the pointer on the previous hero's
    // component.
    m_pLife = nullptr;
    auto* pEntity = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    m_Entities.push_back(pEntity);
    m_Registry.m_Entities["Hero"] = pEntity;
    pEntity->SetSize(10.0f, 30.0f, 40.0f);
    CCharClass* pClass = LoadClass(sClassSource);
    m_Classes.push_back(pClass);
    pEntity->SetCharClass(pClass, pClass->GetName());
    m_pAnim = static_cast<CAnimationComponent*>(AddComponent(pEntity, "CAnimationComponent", "ANIMATION"));
    AddComponent(pEntity, "CCallbacksComponent", "CALLBACKS");
    m_pModel = static_cast<CTestPlayerModel*>(AddComponent(pEntity, "CTestPlayerModel", "MODELUPDATER"));
    AddComponent(pEntity, "CPlayerInterpolation", "INTERPOLATION");
    m_pInput = static_cast<CInputComponent*>(AddComponent(pEntity, "CInputComponent", "INPUT"));
    m_pAttack = AddComponent(pEntity, "CTestPlayerAttack", "ATTACK");
    if (bLife) m_pLife = AddComponent(pEntity, pLifeClass, "LIFE");
    m_pAir = static_cast<CTestAirMovement*>(AddComponent(pEntity, "CTestAirMovement", "MOVEMENT"));
    m_pMovement = m_pAir;
    pEntity->InitializeComponents();
    m_pAnim->PopulateActions("DEFAULT");
    if (m_pAnim->HasAction(CRntString("relax"))) Play(pEntity, "relax");
    if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
    m_pHero = pEntity;
    return pEntity;
}
