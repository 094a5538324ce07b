/*
 * Builds the world the zombie and scaven tests share: one animation class, three enemy definitions
 * and a player with a radius of 20. SetUp has to run first, because creatures take their class
 * from it and name a definition it loaded. Zombie creates the AI component and hands it to
 * Creature, which assembles the entity around it, binds the components to each other and returns
 * the same AI. Definition and Action then let a test read or change the loaded data and see which
 * action is playing.
 */
#include "tests/game/components/enemies/zombie/ZombieTestWorld.h"

#include "base/mem/Memory.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/zombie/ZombieAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

// Holds the actions the tests start or expect, such as hitbyreaver for a knocked scaven and
// rungrab for the reaver. Creatures with a class name share this one class, whatever that name is.
const char* const kZombieClass = R"(
class Zombie
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim walk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim airwalk 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackscratch1 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
anim hitbyreaver 30 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim rungrab 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
)";

}  // namespace

void ZombieWorld::SetUp() {
    AiWorld::SetUp();
    m_pClass = test_support::LoadClassSource(kZombieClass);
    ASSERT_NE(m_pClass, nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    // A failed assertion here keeps the test body from running, so the tests can count on all
    // three definitions being found by name.
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Zombie"), CRntString("ZombieDef")));
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_ZombieCrawler"), CRntString("CrawlerDef")));
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Scaven"), CRntString("ScavenDef")));
    // This 20 and the creatures' 50 make up the reach of 70 in the distance tests.
    m_pPlayer->SetRadius(20.0f);
    m_pScenario->AddEntity(m_pPlayer);
}

void ZombieWorld::TearDown() {
    AiWorld::TearDown();
    // The class goes last, because the entities were given a pointer to it.
    base::mem::Delete(m_pClass);
}

CZombieAIComponent* ZombieWorld::Zombie(const char* szName, float fX, const char* szDefinition, const char* szClass,
                                        bool bMovement) {
    return static_cast<CZombieAIComponent*>(
        Creature(szName, fX, szDefinition, szClass, bMovement,
                 static_cast<CAIComponent*>(CZombieAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
}

CAIComponent* ZombieWorld::Creature(const char* szName, float fX, const char* szDefinition, const char* szClass,
                                    bool bMovement, CAIComponent* pAI) {
    CEntity* pZombie = Make(szName, fX);
    m_pScenario->AddEntity(pZombie);
    pZombie->SetRadius(50.0f);
    // Without a name the entity gets no class at all, which is the "no class" case of the reset
    // tests.
    if (szClass != nullptr) pZombie->SetCharClass(m_pClass, CRntString(szClass));
    CTestLife* pLife = Add<CTestLife>(pZombie, "LIFE");
    pLife->ForceLife(100.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    auto* pAnimation = Add<CAnimationComponent>(pZombie, "ANIMATION");
    // DEFAULT is the word that ends each anim line of kZombieClass.
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    Add<CAIAttackComponent>(pZombie, "ATTACK");
    Add<CModelUpdaterComponent>(pZombie, "MODELUPDATER");
    if (bMovement) Add<CEnemyMovement>(pZombie, "MOVEMENT");
    test_support::AddTestAI(pZombie, szDefinition, pAI);
    // Binding waits until all components are added, the AI included, so each can find the others
    // whatever the order they were added in.
    for (CComponent* pComponent : pZombie->GetComponents()) pComponent->BindSiblings();
    return pAI;
}

// Only looks the definition up by name and loads nothing. Tests may change what it returns, as the
// throw's on-screen flag shows.
CEnemyDefinition* ZombieWorld::Definition(const char* szName) {
    return CEnemyDefinition::From(CTeamManager::GetInstance()->FindEnemyDefinition(CRntString(szName)));
}

const char* ZombieWorld::Action(const CEntity* pEntity) {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    // An entity without an animation component gives an empty string, so the result can go
    // straight into a string comparison.
    return pAnimation != nullptr ? pAnimation->GetCurrentActionName().CStr() : "";
}
