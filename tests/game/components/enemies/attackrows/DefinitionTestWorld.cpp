/*
 * Builds the world in which the enemy definitions are tested and turns their answers into values a
 * test can compare. On top of the AI test world it puts an engine, a screen with a fixed
 * projection and a player who can be airborne or ready to dodge. A test first places its fighters
 * and extras, then has the team lines rebuilt, and only then asks for attacks, because line
 * positions come from those lists. An ask is copied into an attack query, the enemy's definition
 * fills in the candidates, and their names or weights come back as one string. Teardown detaches
 * what points into the fixture before the world goes.
 */
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

#include <cstdio>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CDodgerReaction) {}

namespace {

// The flying property sits on a track of the fly action alone, so the same class serves as walker
// or flyer depending on which action is started.
const char* const kExtraClass = R"(
class Extra
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim fly 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Anim Control"
range 0 59
prop "Is Flying" b 1
)";

}  // namespace

void CDefinitionScreenWorld::WorldToScreen(const CVector3D& vPoint, int& iX, int& iY) {
    // Outside the interval the outputs are left untouched, so the caller keeps the values it
    // passed in. Inside it x is shifted by 1000: -1000 gives 0, 0 gives 1000 and 1000 gives 2000,
    // the fixture's screen width.
    if (vPoint.x < -1000.0f || vPoint.x > 1000.0f) return;
    iX = static_cast<int>(vPoint.x) + 1000;
    iY = 100;
}

void DefinitionWorld::SetUp() {
    // The base setup comes first because it provides the player and the entity world that the
    // following lines alter or replace.
    AiWorld::SetUp();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    IEntityWorld::Install(&m_Screen);
    SetScreenSizeSource(&m_iWidth, &m_iHeight);
    m_pExtraClass = test_support::LoadClassSource(kExtraClass);
    ASSERT_NE(m_pExtraClass, nullptr);
    test_support::RegisterTestDefinition("ExtraDef");
    m_pPlayer->SetRadius(0.0f);
    m_pHeroMovement = Add<CPlayerMovement>(m_pPlayer, "MOVEMENT");
    m_pHeroReaction = Add<CDodgerReaction>(m_pPlayer, "REACTION");
}

void DefinitionWorld::TearDown() {
    // The screen size source and the installed world both point at members of this fixture, so
    // they are cleared or put back before the base teardown runs. The extra class goes last, once
    // the entities that used it are gone.
    SetScreenSizeSource(nullptr, nullptr);
    IEntityWorld::Install(&m_EntityWorld.Get());
    AiWorld::TearDown();
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    base::mem::Delete(m_pExtraClass);
}

CEnemyDefinition* DefinitionWorld::Register(const char* szClass) {
    CTeamManager& team = *CTeamManager::GetInstance();
    // The class name serves as the definition's name too, so enemies can be created with it
    // directly. A failure is recorded without stopping the test, so callers that dereference the
    // result check it first.
    EXPECT_TRUE(team.GetEnemyDefinition(CRntString(szClass), CRntString(szClass))) << szClass;
    return CEnemyDefinition::From(team.FindEnemyDefinition(CRntString(szClass)));
}

// The order matters: the definition has to exist before the enemy names it, and the zone and
// attack component have to be in place before the AI binds to its siblings.
CAIComponent* DefinitionWorld::Fighter(const char* szName, float fX, const char* szClass) {
    Register(szClass);
    CAIComponent* pAI = Enemy(szName, fX, szClass);
    pAI->BindCombatZone(m_pZoneComponent);
    Add<CAIAttackComponent>(pAI->GetOwner(), "ATTACK");
    pAI->BindSiblings();
    return pAI;
}

CEntity* DefinitionWorld::Extra(const char* szName, float fX, bool bFlying) {
    CAIComponent* pAI = Enemy(szName, fX, "ExtraDef");
    CEntity* pEntity = pAI->GetOwner();
    pAI->BindCombatZone(m_pZoneComponent);
    pEntity->SetCharClass(m_pExtraClass, CRntString("Extra"));
    auto* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetAction(CRntString(bFlying ? "fly" : "relax"), true, false, false);
    Add<CMovementComponent>(pEntity, "MOVEMENT");
    // Binding waits until all components have been added, so that each can find the others
    // whatever order they were created in.
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->BindSiblings();
    return pEntity;
}

void DefinitionWorld::LineUp() { CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone); }

namespace {

// The query of the ask for the enemy, its candidates collected.
void Collect(CAIComponent* pAI, const SAsk& ask, SAttackQuery& query) {
    // Collection reads the query, so the conditions have to be copied in before the definition is
    // called; set afterwards they would not affect the candidates.
    query.m_fNearDistance = ask.m_fNear;
    query.m_fFarDistance = ask.m_fFar;
    query.m_iLinePosition = ask.m_iPosition;
    query.m_iKind = ask.m_iKind;
    query.m_bAbuse = ask.m_bAbuse;
    pAI->GetEnemyDefinition()->CollectAttacks(query, ask.m_iPreset);
}

}  // namespace

std::string DefinitionWorld::Candidates(CAIComponent* pAI, const SAsk& ask) {
    SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
    Collect(pAI, ask, query);
    std::string sNames;
    // Names keep the order in which the definition collected them, so expected strings depend on
    // that order. No candidates gives an empty string.
    for (const CAttackDefinition* pAttack : query.m_Candidates)
        sNames += (sNames.empty() ? "" : ",") + std::string(pAttack->m_sName.CStr());
    return sNames;
}

std::string DefinitionWorld::Weighted(CAIComponent* pAI, const SAsk& ask) {
    SAttackQuery query(&pAI->GetAttackHistory(), pAI->GetOwner());
    Collect(pAI, ask, query);
    std::string sNames;
    char acWeight[16];
    for (const CAttackDefinition* pAttack : query.m_Candidates) {
        // The weight is taken from the preset used for collecting and computed against the same
        // query, so it reflects the same distances and history. A weight of 0.5 is written as
        // "0.50".
        std::snprintf(acWeight, sizeof(acWeight), "%.2f", double(pAttack->GetPreset(ask.m_iPreset)->GetWeight(query)));
        sNames += (sNames.empty() ? "" : ",") + std::string(pAttack->m_sName.CStr()) + ":" + acWeight;
    }
    return sNames;
}

void DefinitionWorld::SetTargetAirborne(bool bAirborne) { m_pHeroMovement->SetAirborne(bAirborne); }

// Imitates a completed attack without running one: the order is set and marked as launched by
// hand, then the finish handler is called and the delay it leaves behind is read.
float DefinitionWorld::DelayAfter(CAIComponent* pAI, const char* szAttack) {
    CAttackDefinition* pAttack = pAI->GetEnemyDefinition()->FindAttack(CRntString(szAttack));
    EXPECT_NE(pAttack, nullptr) << szAttack;
    pAI->SetAttackOrder(pAttack);
    pAI->m_bOrderLaunched = true;
    pAI->OnAttackFinished(false);
    return pAI->m_fNextAttackDelay;
}
