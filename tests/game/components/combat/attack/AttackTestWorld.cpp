// The attack tests' world.
#include "tests/game/components/combat/attack/AttackTestWorld.h"

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/life/reactions/ReactionRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

// Builds and takes down the small world attack tests run in: allocator, types, a fixed game time,
// engine and game manager, then a hero and targets made on demand. Entities and classes made here
// are kept in two lists that TearDown deletes from, so a test that deletes an entity itself must
// take it off the list first. PlayAt, SendEvent and Face work on the hero's components, so
// MakeHero has to run before them.
DEFINE_TYPE(CRecordingReaction) {}

void CRecordingReaction::React(CEntity* pAttacker, int32_t iStrength, bool bWideAttack, float fDistance,
                               bool bUnbreakable, bool bResetCounterAttack, bool bHitUp) {
    m_Warnings.push_back({pAttacker, iStrength, bWideAttack, fDistance, bUnbreakable, bResetCounterAttack, bHitUp});
}

void AttackWorld::SetUp() {
    // The allocator comes first because the scene manager below is already made with
    // base::mem::New, and the types are registered before a test creates components through them.
    base::mem::InstallGlobalAllocator();
    RegisterAllTypes();
    base::global::PublishGameTime(100.0f);
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    CGameManager::GetInstance()->Init();
}

void AttackWorld::TearDown() {
    // Entities go before the classes they were given, and both go while the managers and the type
    // registry still exist.
    for (CEntity* pEntity : m_Entities) base::mem::Delete(pEntity);
    for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
    CGameManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    CTeamManager::DestroyInstance();
    CFactionRegistry::DestroyInstance();
    CReactionRegistry::Clear();
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    ShutdownTypeRegistry();
    // The published time is global, so it is put back to 0 for whatever test runs next.
    base::global::PublishGameTime(0.0f);
}

void AttackWorld::MakeHero(const std::string& sClassSource, const char* szFaction) {
    CCharClass* pClass = test_support::LoadClassSource(sClassSource);
    ASSERT_NE(pClass, nullptr);
    m_Classes.push_back(pClass);
    m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
    m_Entities.push_back(m_pHero);
    m_pHero->SetCharClass(pClass, pClass->GetName());
    m_pAnim = Add<CAnimationComponent>(m_pHero, "ANIMATION");
    Add<CModelUpdaterComponent>(m_pHero, "MODELUPDATER");
    m_pMovement = Add<CMovementComponent>(m_pHero, "MOVEMENT");
    Add<CFactionComponent>(m_pHero, "FACTION")->SetFaction(CRntString(szFaction));
    m_pAttack = Add<CAttackComponent>(m_pHero, "ATTACK");
    m_pHero->UpdateComponentCache();
    // The actions come from the class source, so this has to follow SetCharClass and the adding of
    // the animation component.
    m_pAnim->PopulateActions("DEFAULT");
    Face(1.0f);
}

CEntity* AttackWorld::MakeTarget(const char* szName, const CVector3D& vPosition, const char* szFaction) {
    CEntity* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
    m_Entities.push_back(pEntity);
    pEntity->SetDimensions(CVector3D(100.0f, 160.0f, 100.0f));
    pEntity->StorePosition(vPosition);
    CTestLife* pLife = Add<CTestLife>(pEntity, "LIFE");
    pLife->ForceLife(100.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    if (szFaction != nullptr) Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString(szFaction));
    return pEntity;
}

// The cast is unchecked: it holds for entities whose life is a CTestLife, such as those of
// MakeTarget, and not for the hero, which gets no life.
CTestLife* LifeOf(CEntity* pEntity) { return static_cast<CTestLife*>(CLifeComponent::Of(pEntity)); }

void AttackWorld::PlayAt(const char* szAction, int32_t iFrame) {
    ASSERT_NE(m_pAnim->SetAction(CRntString(szAction), true, false, false), nullptr) << szAction;
    // Aims at the middle of the frame so that rounding cannot land on a neighbour: frame 3 gives
    // 3.5 / 30, about 0.117 seconds.
    m_pAnim->JumpToTime((float(iFrame) + 0.5f) / 30.0f);
    ASSERT_EQ(m_pAnim->GetCurrentFrame(), iFrame);
}

void AttackWorld::SendEvent(int32_t iId, CProps& props) { m_pAttack->OnCallback(iId, props); }

void AttackWorld::Face(float fSide) { m_pMovement->SetFacingDirection(CVector3D(fSide, 0.0f, 0.0f)); }
