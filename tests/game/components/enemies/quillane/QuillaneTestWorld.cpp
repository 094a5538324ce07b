/*
 * Builds the world the Quillane tests run in and gives them the means to drive and watch her.
 * SetUp puts a level script in memory, loads a small character class and gets the enemy
 * definition; Boss then assembles the entity from these, so it can only be called after SetUp.
 * Tests push her on through Use, Play and Call, and read the results through Action and Calls. The
 * scripts leave their trace in a Lua table, which ties the C++ side to what the tests compare.
 */
#include "tests/game/components/enemies/quillane/QuillaneTestWorld.h"

#include <lua.hpp>

#include <cstdio>

#include "base/file/RntFile.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/quillane/AIQuillaneState.h"
#include "game/components/enemies/quillane/EnemyDef_Quillane.h"
#include "game/components/enemies/quillane/QuillaneAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// An action the tests play or expect has to be listed here. Those that run out name relax as what
// follows; relax, underground and stunned name nothing.
const char* const kBossClass = R"(
class Boss
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim underground 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim immersion 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim ascension 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim stunned 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackstab 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackchargeinit 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackchargefail 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim grabinit 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim grab 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim angry1 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
)";

// Each recorded function adds one string to the global table, such as
// "OnStartStabAttack:Boss01,STAB_B". Arguments go through tostring because table.concat does not
// take entities, and select("#") counts nil arguments too. BossNs is the namespace given to the
// script component, while Quillane holds the functions the attacks name in full.
const char* const kLevelScript = R"(
calls = {}
local function Record(name, ...)
  local parts = {}
  for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  table.insert(calls, name .. ":" .. table.concat(parts, ","))
end
BossNs = {}
function BossNs.PreBeginPlay(entity) end
function BossNs.ConfigureEnemyDef(definition) end
function BossNs.OnStage1(entity, preset) Record("OnStage1", entity, preset) end
Quillane = {}
function Quillane.OnStartStabAttack(entity, attack) Record("OnStartStabAttack", entity, attack) end
function Quillane.OnEndStabAttack(entity, attack) Record("OnEndStabAttack", entity, attack) end
function Quillane.OnStartChargeAttack(entity) Record("OnStartChargeAttack", entity) end
function Quillane.OnEndChargeAttack(entity) Record("OnEndChargeAttack", entity) end
)";

}  // namespace

void QuillaneWorld::SetUp() {
    AiWorld::SetUp();
    SetScriptFileAccess(&m_Files);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
    // The script is stored under the .lc name although Boss passes the .lua name to the component.
    // The content is plain Lua source.
    m_Files.files["scripts/rooma.lc"] = CMemoryScriptFiles::SFile{kLevelScript, 0};
    m_pClass = test_support::LoadClassSource(kBossClass);
    ASSERT_NE(m_pClass, nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    // The first call names class and definition, and the lookup after it uses the definition's
    // name alone. Boss hands the same "QuillaneDef" to the AI, so the names must stay equal.
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Quillane"), CRntString("QuillaneDef")));
    m_pDefinition = static_cast<CEnemyDef_Quillane*>(team.FindEnemyDefinition(CRntString("QuillaneDef")));
    ASSERT_NE(m_pDefinition, nullptr);
    // Attacks may then launch without her being on screen, which leaves distance, stage and bans
    // to decide.
    for (CAttackDefinition* pAttack : m_pDefinition->GetAttacks()) pAttack->m_bRequireOnScreen = false;
    // Together with her radius of 50 this gives the 70 units that the grab tests expect.
    m_pPlayer->SetRadius(20.0f);
    m_pPlayer->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
}

// The world goes first, while the script state and the character class still exist; the class
// comes last because the boss was given a pointer to it. Tests with several cases call this and
// SetUp in turn, so the pair must leave nothing behind.
void QuillaneWorld::TearDown() {
    AiWorld::TearDown();
    DestroyScriptState();
    SetScriptFileAccess(nullptr);
    base::mem::Delete(m_pClass);
}

CQuillaneAIComponent* QuillaneWorld::Boss(float fX, bool bWithAttack) {
    m_pBoss = Make("Boss01", fX);
    m_pLife = Add<CTestLife>(m_pBoss, "LIFE");
    m_pLife->ForceLife(100.0f, 100.0f);
    m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pBoss->SetRadius(50.0f);
    m_pBoss->SetDirection(CVector3D(0.0f, 1.57f, 0.0f));
    // The class has to be set before the animation component fills its actions further down.
    m_pBoss->SetCharClass(m_pClass, CRntString("Boss"));
    auto* pAI = static_cast<CQuillaneAIComponent*>(CQuillaneAIComponent::Create(base::mem::E_ALLOC_LOGIC));
    m_pAI = static_cast<CQuillaneAIComponent*>(test_support::AddTestAI(m_pBoss, "QuillaneDef", pAI));
    auto* pAnimation = Add<CAnimationComponent>(m_pBoss, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    // Without this component no attack launches, which leaves the choice of attacks to be tested
    // by itself.
    if (bWithAttack) Add<CAIAttackComponent>(m_pBoss, "ATTACK");
    Add<CEnemyMovement>(m_pBoss, "MOVEMENT");
    Add<CModelUpdaterComponent>(m_pBoss, "MODELUPDATER");
    Add<CAINavigationComponent>(m_pBoss, "AINAVIGATION");
    Add<CAIScriptComponent>(m_pBoss, "SCRIPT");
    // The two strings are read in order: the script file, then the namespace in it.
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("s", "scripts/rooma.lua");
    message.m_Parameters.WriteFormat("s", "BossNs");
    m_pBoss->SendMessage(message);
    // Binding waits until every component has been added, so that each can find the others
    // whatever the order above.
    for (CComponent* pComponent : m_pBoss->GetComponents()) pComponent->BindSiblings();
    m_pAI->BindCombatZone(m_pZoneComponent);
    return m_pAI;
}

// The type check is an EXPECT because ASSERT cannot be used in a function that returns a value;
// the cast is made even after a failure.
CAIQuillaneState* QuillaneWorld::Top() const {
    CBaseState* pState = m_pAI->GetStateMachine()->GetCurrentState();
    EXPECT_TRUE(CTypedObject::IsA(pState, CAIQuillaneState::GetStaticType()));
    return static_cast<CAIQuillaneState*>(pState);
}

CStateMachine& QuillaneWorld::Sub() const { return *Top()->GetSubstateMachine(); }

// The key is the class name, "CAIQuillaneState_Stab", not the state's own name, "QUILLANE_STAB".
// An unknown class gives null.
CBaseState* QuillaneWorld::Substate(const char* szClass) const {
    auto* pElement = Sub().GetStates().Find(CRntString(szClass));
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// Changes the substate directly, without the wait or choice that normally leads there. Variables
// the new substate reads on entry must be set before this call.
CBaseState* QuillaneWorld::Use(const char* szClass) {
    CBaseState* pState = Substate(szClass);
    EXPECT_NE(pState, nullptr) << szClass;
    if (pState != nullptr) Sub().ChangeState(pState);
    return pState;
}

bool QuillaneWorld::Call(const char* szMethod, const char* szLetters, const char* szAction) {
    CScriptMethodResults results(L);
    // Null letters pass no argument block at all, which is not the same as passing an empty one.
    if (szLetters == nullptr) return m_pAI->CallScriptMethod(CRntString(szMethod), nullptr, results);
    SScriptCallArgs args;
    std::snprintf(args.m_szLetters, sizeof(args.m_szLetters), "%s", szLetters);
    if (szAction != nullptr) args.m_values.WriteFormat("s", szAction);
    return m_pAI->CallScriptMethod(CRntString(szMethod), &args, results);
}

void QuillaneWorld::Play(const char* szAction) {
    m_pAI->GetAnimation()->SetAction(CRntString(szAction), true, false, false);
}

std::string QuillaneWorld::Action() const { return m_pAI->GetAnimation()->GetCurrentActionName().CStr(); }

std::string QuillaneWorld::Calls() {
    const int iTop = lua_gettop(L);
    std::string sCalls;
    lua_getglobal(L, "calls");
    // The loop ends at the first entry that is not a string, normally the nil after the last call.
    // If the global is not a table it never runs and the result is empty.
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_isstring(L, -1)) break;
        if (!sCalls.empty()) sCalls += ";";
        sCalls += lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    // The break leaves the table and the last value on the stack, so the old top is restored here
    // for every way out of the loop.
    lua_settop(L, iTop);
    return sCalls;
}

void QuillaneWorld::AddWall(float fX) {
    auto* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
    // The triangle stands upright in the plane x = fX and is large enough to cut the line along x
    // near the origin, where the target stands.
    pWall->InitTriangle(CVector3D(fX, -4000.0f, -4000.0f), CVector3D(fX, 4000.0f, -4000.0f),
                        CVector3D(fX, 0.0f, 4000.0f));
    pWall->SetKind(CScenarioPoly::E_KIND_DEFAULT);
    m_pScenario->AddPolygon(pWall);
    // The nodes are built again after the polygon is added, so that searches through them take in
    // the new wall.
    m_pScenario->BuildSpatialNodes();
}
