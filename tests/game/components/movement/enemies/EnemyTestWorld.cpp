/*
 * Builds the entities of the enemy movement tests and answers for them through a registry laid
 * over the movement world's own. MakeEnemy and MakePlayer fill in the parts and go through
 * MakeMover, which registers the entity, loads its class, adds the components and only then binds
 * them to each other. AddAI and AddNavigation need an entity that already has its mover, because
 * they bind that mover again to the component they add. The class and floor texts are parsed when
 * a test asks for them.
 */
#include "tests/game/components/movement/enemies/EnemyTestWorld.h"

#include "base/mem/Memory.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE_AS(CTestAIComponent, "CEnemyTestAI") {}

// Vertex numbers run on through the whole text, so the wall's polygons use 4 to 7, the four
// vertices listed after the segments.
const char* const kEnemyFloor = R"(
vertex -3000 0 -1000
vertex -3000 0 1000
vertex 3000 0 -1000
vertex 3000 0 1000
polygon 0 1 2 Ground ""
polygon 2 1 3 Ground ""
segment -3000 0 0 3000 0 0 0
segment -3000 0 0 3000 0 0 1
vertex 1000 0 -1000
vertex 1000 0 1000
vertex 1000 2000 -1000
vertex 1000 2000 1000
polygon 4 5 6 Wall ""
polygon 6 5 7 Wall ""
)";

const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim back 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walkinit 10 "" 0 0 0 0 0.1 0 0 walk DEFAULT
anim backinit 10 "" 0 0 0 0 0.1 0 0 back DEFAULT
anim walkend 10 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim backend 10 "" 0 0 0 0 0.1 0 0 relax DEFAULT
)";

// It also has no "run", which the zombie crawler's test relies on to see it walk at full speed.
const char* const kPlainGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim back 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

namespace {

const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// Writes a state's time in state from outside.
struct SStateTime : CBaseState {
    // Naming the member through this derived struct gets past its protection. The result is a
    // pointer to a member of CBaseState, so it works on a state of any class.
    static void Set(CBaseState* pState, float fSeconds) { pState->*(&SStateTime::m_fTimeInState) = fSeconds; }
};

}  // namespace

void EnemyWorld::SetUp() {
    MovementWorld::SetUp();
    // Set before the registry is installed, since FindEntity and GetScenario forward to it without
    // a check.
    m_Enemies.m_pBase = &m_Registry;
    IEntityRegistry::Install(&m_Enemies);
}

void CTestAIComponent::UseState(const char* szClass, float fTimeInState) {
    CBaseState* pState = m_pState;
    if (szClass[0] != '\0') {
        auto* pElement = GetStateMachine()->GetStates().Find(CRntString(szClass));
        // A failed assertion leaves only this function; the calling test goes on with the state it
        // had.
        ASSERT_NE(pElement, nullptr) << szClass;
        pState = pElement->GetValue();
    }
    if (GetStateMachine()->GetCurrentState() != pState) GetStateMachine()->ChangeState(pState);
    // Written after the change, so the given time holds whatever entering the state did to it.
    SStateTime::Set(pState, fTimeInState);
}

void EnemyWorld::TearDown() {
    // The base world is torn down under its own registry, and m_Enemies does not stay installed
    // past the fixture's life.
    IEntityRegistry::Install(&m_Registry);
    MovementWorld::TearDown();
}

CTestEntity* EnemyWorld::MakeMover(const char* szName, const char* szMovementClass, const SParts& parts) {
    auto* pEntity = base::mem::New<CTestEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
    m_Entities.push_back(pEntity);
    // A second entity of the same name takes over the lookup, while m_Entities keeps both.
    m_Registry.m_Entities[szName] = pEntity;
    pEntity->SetSize(parts.m_fRadius, parts.m_fHalfHeight, parts.m_fCentreHeight);
    if (parts.m_pClassSource != nullptr) {
        CCharClass* pClass = test_support::LoadClassSource(parts.m_pClassSource);
        EXPECT_NE(pClass, nullptr);
        m_Classes.push_back(pClass);
        pEntity->SetCharClass(pClass, pClass->GetName());
    }
    AddComponent(pEntity, szMovementClass, "MOVEMENT");
    if (parts.m_bAnimation) AddComponent(pEntity, "CAnimationComponent", "ANIMATION");
    if (parts.m_bModel) AddComponent(pEntity, "CModelUpdaterComponent", "MODELUPDATER");
    if (CAnimationComponent* pAnim = AnimationOf(pEntity)) pAnim->PopulateActions("DEFAULT");
    // Binding waits until all components are in, so the order they were added in does not matter.
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->BindSiblings();
    if (m_pScenario != nullptr) pEntity->SetScenario(m_pScenario);
    return pEntity;
}

CTestEntity* EnemyWorld::MakeEnemy(const char* szName, const char* szMovementClass, const char* szClassSource) {
    SParts parts;
    parts.m_pClassSource = szClassSource != nullptr ? szClassSource : kGruntClass;
    parts.m_fRadius = 20.0f;
    CTestEntity* pEnemy = MakeMover(szName, szMovementClass, parts);
    EXPECT_NE(Mover(pEnemy), nullptr) << szMovementClass;
    return pEnemy;
}

CTestEntity* EnemyWorld::MakePlayer(const CVector3D& vPosition) {
    SParts parts;
    parts.m_pClassSource = kHeroClass;
    parts.m_fRadius = 20.0f;
    CTestEntity* pPlayer = MakeMover("Hero", "CPlayerMovement", parts);
    pPlayer->StorePosition(vPosition);
    m_Enemies.m_pPlayer = pPlayer;
    return pPlayer;
}

CTestAIComponent* EnemyWorld::AddAI(CEntity* pEntity) {
    // A definition of its own, so that its walk switches are the entity's.
    static int s_iDefinitions = 0;
    // The counter runs on through the tests of one process: "EnemyDef1", "EnemyDef2" and so on, so
    // no two AI components share switches.
    const std::string sDefinition = "EnemyDef" + std::to_string(++s_iDefinitions);
    test_support::RegisterTestDefinition(sDefinition.c_str());
    auto* pAI = static_cast<CTestAIComponent*>(CTestAIComponent::Create(base::mem::E_ALLOC_LOGIC));
    test_support::AddTestAI(pEntity, sDefinition.c_str(), pAI);
    pAI->m_pState = test_support::MakeTestStateCurrent(pAI);
    // The movement is what these tests update.
    pAI->SetUpdatePeriod(-1.0f);
    // MakeMover bound the mover before there was an AI to find.
    Mover(pEntity)->BindSiblings();
    return pAI;
}

CAINavigationComponent* EnemyWorld::AddNavigation(CEntity* pEntity) {
    auto* pNavigation =
        static_cast<CAINavigationComponent*>(AddComponent(pEntity, "CAINavigationComponent", "AINAVIGATION"));
    Mover(pEntity)->BindSiblings();
    return pNavigation;
}

std::string EnemyWorld::ActionOf(CEntity* pEntity) {
    CAnimationComponent* pAnim = AnimationOf(pEntity);
    return pAnim != nullptr && pAnim->GetCurrentAction() != nullptr ? pAnim->GetCurrentActionName().CStr() : "";
}

void EnemyWorld::Locomotion(CEntity* pEntity, const CVector3D& vMove, const CVector3D& vFacing, float fSpeed) {
    // The pointers refer to this call's arguments, so they hold only until it returns.
    Mover(pEntity)->SetLocomotion(&vMove, &vFacing, &fSpeed);
}
