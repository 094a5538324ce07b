/*
 * Builds the world in which the hunchback tests run real AI components against small made-up data.
 * SetUp loads three character classes from text and registers the enemy definitions; Fighter then
 * assembles an entity from them, joins it to the current scenario and zone and puts it into its
 * chase state. UseRoom swaps that scenario for a generated room, so it has to come before the
 * fighters that should stand in it. Fighters take no place in the line until LineUp rebuilds the
 * team manager's lists.
 */
#include "tests/game/components/enemies/hunchback/HunchbackTestWorld.h"

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Appended directly to "class <name>", so the line break that opens the raw string is needed to
// end the class line. The blocking range 0 to 29 spans all 30 frames of "block".
const char* const kActions = R"(
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim block 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Logic Info"
range 0 29
prop "Is Blocking" b 1
anim blockend 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim throw 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

// The order matches m_pClasses, and Fighter uses the shared index to turn a name into its class. A
// new entry also needs a larger array and higher loop bounds.
const char* const kClassNames[] = {"Hunchback", "Bunch", "Grunt"};

}  // namespace

void HunchbackWorld::SetUp() {
    AiWorld::SetUp();
    for (int i = 0; i < 3; ++i) {
        m_pClasses[i] = test_support::LoadClassSource(std::string("class ") + kClassNames[i] + kActions);
        ASSERT_NE(m_pClasses[i], nullptr);
    }
    CTeamManager& team = *CTeamManager::GetInstance();
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Hunchback"), CRntString("HunchDef")));
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_HunchbackBunch"), CRntString("BunchDef")));
    m_pHunchDef = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("HunchDef")));
    m_pBunchDef = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("BunchDef")));
    m_pGruntDef = test_support::RegisterTestDefinition("GruntDef");
    ASSERT_NE(m_pHunchDef, nullptr);
    ASSERT_NE(m_pBunchDef, nullptr);
}

// The base world goes first because its fighters were given raw pointers to these classes. The
// pointers are cleared since some tests call TearDown and SetUp again in a loop, and a SetUp that
// stops early must not leave old ones behind.
void HunchbackWorld::TearDown() {
    AiWorld::TearDown();
    for (CCharClass*& pClass : m_pClasses) {
        base::mem::Delete(pClass);
        pClass = nullptr;
    }
}

// The order matters: the class is set before the animation component fills its actions, and the
// entity joins scenario and zone before its chase state is entered.
CAIComponent* HunchbackWorld::Fighter(const char* szName, float fX, const char* szClass, const char* szDefinition,
                                      float fRadius) {
    CAIComponent* pAI = Enemy(szName, fX, szDefinition);
    CEntity* pOwner = pAI->GetOwner();
    pOwner->SetRadius(fRadius);
    for (int i = 0; i < 3; ++i) {
        if (std::string(kClassNames[i]) == szClass) pOwner->SetCharClass(m_pClasses[i], CRntString(szClass));
    }
    auto* pAnimation = Add<CAnimationComponent>(pOwner, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    Add<CAIAttackComponent>(pOwner, "ATTACK");
    Add<CEnemyMovement>(pOwner, "MOVEMENT");
    Add<CModelUpdaterComponent>(pOwner, "MODELUPDATER");
    Add<CAINavigationComponent>(pOwner, "AINAVIGATION");
    Add<CEntityCollisionComponent>(pOwner, "ENTITYCOLLISION");
    // Siblings are bound only once all components are added, so none depends on the order of the
    // Add calls.
    for (CComponent* pComponent : pOwner->GetComponents()) pComponent->BindSiblings();
    m_pScenario->AddEntity(pOwner);
    pAI->BindCombatZone(m_pZoneComponent);
    pAI->BindSiblings();
    const CRntString& sChase = pAI->GetEnemyDefinition()->m_sChaseStateClass;
    // A definition that names no chase class falls back to the general CAIChaseState.
    auto* pElement = pAI->GetStateMachine()->GetStates().Find(sChase.IsEmpty() ? CRntString("CAIChaseState") : sChase);
    // Not an ASSERT, which cannot be used in a function that returns a value. The null check below
    // therefore guards the state change.
    EXPECT_NE(pElement, nullptr) << szName;
    if (pElement != nullptr) pAI->GetStateMachine()->ChangeState(pElement->GetValue());
    return pAI;
}

// Writes the room as collision source text, converts it to the binary format and loads that
// through the game's own reader.
void HunchbackWorld::UseRoom(const char* szScenarioName, std::initializer_list<float> walls) {
    std::string sSource =
        "vertex -20000 -10 -1000\nvertex -20000 -10 1000\nvertex 20000 -10 -1000\nvertex 20000 -10 1000\n"
        "polygon 0 1 2 Ground \"\"\npolygon 2 1 3 Ground \"\"\n";
    // The floor uses vertices 0 to 3, so the first wall starts at 4 and each further wall 4
    // higher.
    int32_t iVertex = 4;
    for (float fWallX : walls) {
        const std::string sX = std::to_string(fWallX);
        for (const char* szCorner : {" -100 -1000\n", " -100 1000\n", " 1000 -1000\n", " 1000 1000\n"})
            sSource += "vertex " + sX + szCorner;
        // Corners a and b are the bottom edge, c and d the top. Two triangles sharing the edge b-c
        // fill the wall: 4 5 6 and 6 5 7 for the first one.
        const std::string a = std::to_string(iVertex), b = std::to_string(iVertex + 1), c = std::to_string(iVertex + 2),
                          d = std::to_string(iVertex + 3);
        sSource += "polygon " + a + " " + b + " " + c + " Wall \"\"\npolygon " + c + " " + b + " " + d + " Wall \"\"\n";
        iVertex += 4;
    }
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::level::ParseCollisionSource(sSource, &parsed, &error)) << error;
    ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString(szScenarioName));
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Writing leaves the position at the end; the reader has to start at the beginning.
    file.Seek(0, 0);
    ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
    // Built after the polygons are read, as the nodes are made from them.
    m_pScenario->BuildSpatialNodes();
    m_pManager->SetScenario(m_pScenario);
    m_pPlayer->SetScenario(m_pScenario);
    m_pZone->SetScenario(m_pScenario);
    m_pZoneComponent->OnEnterScenario(m_pScenario);
}

void HunchbackWorld::LineUp() { CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone); }

void HunchbackWorld::Play(CAIComponent* pAI, const char* szAction) {
    pAI->GetAnimation()->SetAction(CRntString(szAction), true, false, false);
}

// Changes x only, keeping height and depth. The line is not rebuilt.
void HunchbackWorld::MoveTo(CEntity* pEntity, float fX) {
    const CVector3D v = pEntity->GetPosition();
    pEntity->StorePosition(CVector3D(fX, v.y, v.z));
}
