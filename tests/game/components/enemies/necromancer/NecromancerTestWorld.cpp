/*
 * Builds a small world in which a real necromancer AI runs against an in-memory script, and gives
 * tests the means to steer and observe it. SetUp prepares the script state, the boss class and the
 * enemy definition, and Boss then assembles the entity from them. The helpers that reach the AI
 * use the boss made last, so Boss has to be called before them. Script calls end up in a Lua table
 * named Log, which Calls turns into one string to compare.
 */
#include "tests/game/components/enemies/necromancer/NecromancerTestWorld.h"

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The actions that the states play and the tests look for have to exist here by name. DEFAULT is
// the set that Boss loads with PopulateActions. The two finger throws name attackdeadfingerrelax
// as their follower, while the two relax actions name none.
const char* const kBossClass = R"(
class Boss
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim teleportend 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackthrow 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackinvoke 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdeadfingerteleportinit 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdeadfingerteleportend 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdeadfingerrelax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackdeadfingerup 30 "" 0 0 0 0 0.1 0 0 attackdeadfingerrelax DEFAULT
anim attackdeadfingerdown 30 "" 0 0 0 0 0.1 0 0 attackdeadfingerrelax DEFAULT
anim sealringreaperinit 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim impactlow 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim impactmedium 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim impacthard 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
)";

// The recorder tables stay empty, so each lookup goes through __index and gets a function that
// logs its call. BossNs.OnSealRing("Boss01") adds "OnSealRing:Boss01". Arguments are counted with
// select('#'), so a nil among them is logged and does not cut the list short.
const char* const kLevelScript = R"(
Log = {}
local function Recorder(prefix)
  return setmetatable({}, { __index = function(t, name)
    return function(...)
      local parts = {}
      for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
      table.insert(Log, prefix .. name .. ":" .. table.concat(parts, ","))
    end
  end })
end
BossNs = Recorder("")
CurrentScenario = Recorder("CurrentScenario.")
)";

}  // namespace

void NecromancerWorld::SetUp() {
    AiWorld::SetUp();
    // The in-memory files are put in place before the script state is created, and the level
    // script is added to them before a boss can ask for it.
    SetScriptFileAccess(&m_Files);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
    // Stored under the .lc name, although Boss passes the path with .lua.
    m_Files.files["scripts/rooma.lc"] = CMemoryScriptFiles::SFile{kLevelScript, 0};
    m_pClass = test_support::LoadClassSource(kBossClass);
    ASSERT_NE(m_pClass, nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    // This call has to come first, as the lookup below finds the definition under the name given
    // here. The IsA check then confirms the cast.
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Necromancer"), CRntString("NecroDef")));
    m_pDefinition = static_cast<CEnemyDef_Necromancer*>(team.FindEnemyDefinition(CRntString("NecroDef")));
    ASSERT_TRUE(CTypedObject::IsA(m_pDefinition, CEnemyDef_Necromancer::GetStaticType()));
    // Lets the attacks start in a test without the boss having to be on screen.
    for (CAttackDefinition* pAttack : m_pDefinition->GetAttacks()) pAttack->m_bRequireOnScreen = false;
    m_pPlayer->SetRadius(20.0f);
}

// The entities go first because their components use the script state and the boss its class. The
// class is deleted last.
void NecromancerWorld::TearDown() {
    AiWorld::TearDown();
    DestroyScriptState();
    SetScriptFileAccess(nullptr);
    base::mem::Delete(m_pClass);
}

CNecromancerAIComponent* NecromancerWorld::Boss(float fX, bool bMovement, const char* szName) {
    CEntity* pBoss = Make(szName, fX);
    pBoss->SetRadius(50.0f);
    pBoss->SetCharClass(m_pClass, CRntString("Boss"));
    // A boss left of x 0 gets a yaw of about a quarter turn and faces +x. At 0 or to the right of
    // it he faces the other way.
    pBoss->SetDirection(CVector3D(0.0f, fX < 0.0f ? 1.57f : -1.57f, 0.0f));
    // The flag has to be set before Boss is called. With it m_pLife is null, and the helpers that
    // need the test life cannot be used.
    if (m_bEnemyLife) {
        m_pLife = nullptr;
        m_pEnemyLife = Add<CEnemyLifeComponent>(pBoss, "LIFE");
    } else {
        m_pLife = Add<CTestLife>(pBoss, "LIFE");
        m_pLife->ForceLife(100.0f, 100.0f);
        m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    }
    auto* pAnimation = Add<CAnimationComponent>(pBoss, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    Add<CAIAttackComponent>(pBoss, "ATTACK");
    if (bMovement) Add<CEnemyMovement>(pBoss, "MOVEMENT");
    Add<CModelUpdaterComponent>(pBoss, "MODELUPDATER");
    Add<CAINavigationComponent>(pBoss, "AINAVIGATION");
    auto* pScript = Add<CAIScriptComponent>(pBoss, "SCRIPT");
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    // The script path comes first and then the namespace, which has to match the BossNs table in
    // the level script.
    message.m_Parameters.WriteFormat("s", "scripts/rooma.lua");
    message.m_Parameters.WriteFormat("s", "BossNs");
    pBoss->SendMessage(message);
    pScript->BindSiblings();
    auto* pAI = static_cast<CNecromancerAIComponent*>(test_support::AddTestAI(
        pBoss, "NecroDef", static_cast<CAIComponent*>(CNecromancerAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    // Binds all components once more, since the AI was added after the script component had bound
    // its siblings.
    for (CComponent* pComponent : pBoss->GetComponents()) pComponent->BindSiblings();
    // The flag is tested as well because the other branch leaves m_pEnemyLife untouched, so the
    // pointer may belong to an earlier boss.
    if (m_pEnemyLife != nullptr && m_bEnemyLife) {
        SComponentMessage impacts("LIFE", "SetImpactParams", E_MESSAGE_SET);
        for (const char* pText : {"impactlow", "impactmedium", "impacthard", "", "impactlow", ""})
            impacts.m_Parameters.WriteFormat("s", pText);
        m_pEnemyLife->OnMessage(impacts);
        m_pDefinition->m_fLife = 100.0f;
        m_pEnemyLife->PreBeginPlay();
        m_pEnemyLife->SetLife(100.0f, false);
    }
    m_pAI = pAI;
    m_pBoss = pBoss;
    return pAI;
}

// Needs a boss, since the creature goes straight into his list as a weak pointer. The running
// number keeps the names apart, beginning with "Creature01".
CEntity* NecromancerWorld::Invoked(float fX) {
    const std::string sName = "Creature0" + std::to_string(++m_iCreatures);
    CEntity* pCreature = Make(sName.c_str(), fX);
    Add<CTestLife>(pCreature, "LIFE")->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pAI->m_InvokedEntities.PushBack(base::global::CWeakPtr<CEntity>(pCreature->GetWeakRefTarget()));
    return pCreature;
}

// Looks up by class name, such as "CAINecromancerChaseState", while Current returns the state's
// own name, such as "SEAL_RING".
CBaseState* NecromancerWorld::StateOf(const char* szClass) {
    auto* pElement = m_pAI->GetStateMachine()->GetStates().Find(CRntString(szClass));
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// Changes the state directly, with its exit and entry but without asking the transitions. An
// unknown class fails the test, leaves the machine alone and returns null.
CBaseState* NecromancerWorld::Use(const char* szClass) {
    CBaseState* pState = StateOf(szClass);
    EXPECT_NE(pState, nullptr) << szClass;
    if (pState != nullptr) m_pAI->GetStateMachine()->ChangeState(pState);
    return pState;
}

std::string NecromancerWorld::Current() {
    const CBaseState* pState = m_pAI->GetStateMachine()->GetCurrentState();
    return pState != nullptr ? pState->GetName().CStr() : "";
}

void NecromancerWorld::Play(const char* szAction) {
    m_pAI->GetAnimation()->SetAction(CRntString(szAction), true, false, false);
}

std::string NecromancerWorld::Action() { return m_pAI->GetAnimation()->GetCurrentActionName().CStr(); }

// Joins the entries with ";" in call order and stops at the first index that holds no string. The
// loop can end with one or two values left on the Lua stack, so the old top is restored at the
// end.
std::string NecromancerWorld::Calls() {
    const int iTop = lua_gettop(L);
    std::string sCalls;
    lua_getglobal(L, "Log");
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_isstring(L, -1)) break;
        if (!sCalls.empty()) sCalls += ";";
        sCalls += lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_settop(L, iTop);
    return sCalls;
}

// The recorders look up the global Log at each call, so they go on writing into the new table.
void NecromancerWorld::ClearCalls() {
    lua_newtable(L);
    lua_setglobal(L, "Log");
}

void NecromancerWorld::Wall(float fX) {
    auto* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
    // The triangle stands upright at fX with two sides of 4000 along y and z. At z 0 it covers
    // heights from -1000 to 2000, so the floor and the wisps' height of 900 both meet it.
    pWall->InitTriangle(CVector3D(fX, -1000.0f, -1000.0f), CVector3D(fX, -1000.0f, 3000.0f),
                        CVector3D(fX, 3000.0f, -1000.0f));
    pWall->SetKind(-1);
    m_pScenario->GetPolygons().PushBack(pWall);
    // The nodes are rebuilt after each wall, so that the new polygon is part of them.
    m_pScenario->BuildSpatialNodes();
}

// Places the landmark at z 0, turned about the vertical axis only. The test fails if the scenario
// refuses it.
void NecromancerWorld::Point(const char* szName, float fX, float fY, float fYaw) {
    auto* pPoint = base::mem::New<SLandmark>(base::mem::E_ALLOC_LOGIC);
    pPoint->m_sName = szName;
    pPoint->m_vPosition = CVector3D(fX, fY, 0.0f);
    pPoint->m_vRotation = CVector3D(0.0f, fYaw, 0.0f);
    ASSERT_TRUE(m_pScenario->AddLandmark(pPoint));
}

// The maximum stays at 100, so the value reads as a percentage. It needs a boss made with the test
// life.
void NecromancerWorld::SetLife(float fLife) { m_pLife->ForceLife(fLife, 100.0f); }
