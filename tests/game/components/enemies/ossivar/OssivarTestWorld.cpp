/*
 * Builds the world the Ossivar tests run in: a script read from memory, a character class parsed
 * from text, and a boss put together component by component. SetUp prepares the script state, the
 * class and the enemy definition. Boss then creates the entity and fills the pointers that
 * StateOf, Use, SetLifeRatio, Launch and Action go through, so a test calls Boss before any of
 * these. Recording script hooks append to a Lua table, which Calls reads back as one string.
 */
#include "tests/game/components/enemies/ossivar/OssivarTestWorld.h"

#include <lua.hpp>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/ossivar/OssivarAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

// Every action is long, so that an attack started in a test still runs at its end.
const char* const kBossClass = R"(
class Boss01
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attacklantern1 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attacksweep 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim intro 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackcallintro 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightintro 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackcallright 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackcallleft 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightright 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightleft 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightrelax 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightaright 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightaleft 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglighteright 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglighteleft 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightdright 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightdleft 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attackdancinglightend 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim blendcalltograb 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim blenddancingtograb 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim grabossivarvarenrightinit 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim grabossivarvarenleftinit 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim grabhold 600 "" 0 0 0 0 0.1 0 0 relax DEFAULT
track "Ignore Movement"
range 0 599
)";

// New entries go to the end of BossNs.calls, so a test sees the order of the hooks too. The extra
// argument passes through tostring because joining a nil with .. raises a Lua error: without an
// extra, OnStage2 for "Boss01" records "OnStage2:Boss01:nil".
const char* const kBossScript = R"(
BossNs = { calls = {} }
local function Record(text) table.insert(BossNs.calls, text) end
function BossNs.PreBeginPlay(entity) end
function BossNs.ConfigureEnemyDef(definition) end
function BossNs.OnStage2(entity, extra) Record("OnStage2:" .. entity .. ":" .. tostring(extra)) end
function BossNs.OnStage3(entity, extra) Record("OnStage3:" .. entity .. ":" .. tostring(extra)) end
RoomA = {}
function RoomA.OnAttackCallEnter(entity) Record("CallEnter:" .. entity) end
function RoomA.OnAttackCallExit(entity) Record("CallExit:" .. entity) end
function RoomA.OnAttackDancingLightEnter(entity) Record("DanceEnter:" .. entity) end
function RoomA.OnAttackDancingLightExit(entity) Record("DanceExit:" .. entity) end
)";

}  // namespace

// A failed ASSERT leaves SetUp at once; gtest then skips the test body but still runs TearDown.
void OssivarWorld::SetUp() {
    AiWorld::SetUp();
    SetScriptFileAccess(&m_Files);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
    // The key ends in .lc while Boss passes "scripts/boss.lua"; both stand for the same script, so
    // a rename has to cover both.
    m_Files.files["scripts/boss.lc"] = CMemoryScriptFiles::SFile{kBossScript, 0};
    m_pClass = test_support::LoadClassSource(kBossClass);
    ASSERT_NE(m_pClass, nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Ossivar"), CRntString("Boss01Def")));
    m_pDefinition = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("Boss01Def")));
    ASSERT_NE(m_pDefinition, nullptr);
    m_pPlayer->SetRadius(45.0f);
    m_pHeroMovement = Add<CMovementComponent>(m_pPlayer, "MOVEMENT");
}

// The base teardown runs first, while the script state and the class that the boss was given still
// exist. This world owns the class and deletes it last.
void OssivarWorld::TearDown() {
    AiWorld::TearDown();
    DestroyScriptState();
    SetScriptFileAccess(nullptr);
    base::mem::Delete(m_pClass);
}

COssivarAIComponent* OssivarWorld::Boss(float fX) {
    m_pBoss = Make("Boss01", fX);
    m_pBoss->SetRadius(45.0f);
    m_pBossLife = Add<CTestLife>(m_pBoss, "LIFE");
    m_pBossLife->ForceLife(100.0f, 100.0f);
    m_pBossLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    // The class is set before the animation component is added, since "relax" and the other
    // actions are declared in it.
    m_pBoss->SetCharClass(m_pClass, CRntString("Boss01"));
    auto* pAnimation = Add<CAnimationComponent>(m_pBoss, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    m_pAttack = Add<CAIAttackComponent>(m_pBoss, "ATTACK");
    Add<CEnemyMovement>(m_pBoss, "MOVEMENT");
    Add<CModelUpdaterComponent>(m_pBoss, "MODELUPDATER");
    Add<CAINavigationComponent>(m_pBoss, "AINAVIGATION");
    Add<CEntityCollisionComponent>(m_pBoss, "ENTITYCOLLISION");
    Add<CAIScriptComponent>(m_pBoss, "SCRIPT");
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("s", "scripts/boss.lua");
    message.m_Parameters.WriteFormat("s", "BossNs");
    m_pBoss->SendMessage(message);
    auto* pAI = static_cast<COssivarAIComponent*>(COssivarAIComponent::Create(base::mem::E_ALLOC_LOGIC));
    m_pAI = static_cast<COssivarAIComponent*>(test_support::AddTestAI(m_pBoss, "Boss01Def", pAI));
    // Binding waits until the last component is on the boss, so that one added early, such as
    // ATTACK, is bound with the AI component already present.
    for (CComponent* pComponent : m_pBoss->GetComponents()) pComponent->BindSiblings();
    m_pAI->BindCombatZone(m_pZoneComponent);
    return m_pAI;
}

CBaseState* OssivarWorld::StateOf(const char* szClass) const {
    auto* pElement = m_pAI->GetStateMachine()->GetStates().Find(CRntString(szClass));
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// EXPECT_NE records a failure without leaving the method, so the null check is still needed before
// ChangeState. For an unknown name the current state stays and the caller gets null.
CBaseState* OssivarWorld::Use(const char* szClass) {
    CBaseState* pState = StateOf(szClass);
    EXPECT_NE(pState, nullptr) << szClass;
    if (pState != nullptr) m_pAI->GetStateMachine()->ChangeState(pState);
    return pState;
}

// The ratio is not clamped here: 0.35 gives 35 of 100, and 1.5 would ask for 150 of 100.
void OssivarWorld::SetLifeRatio(float fRatio) { m_pBossLife->ForceLife(100.0f * fRatio, 100.0f); }

CAttackDefinition* OssivarWorld::Attack(const char* szName) const {
    return m_pDefinition->FindAttack(CRntString(szName));
}

bool OssivarWorld::Launch(const char* szName) { return m_pAttack->LaunchAttack(Attack(szName), true); }

// Keeps the order of the candidates, so comparing the string also checks their order. No
// candidates give an empty string.
std::string OssivarWorld::Names(const SAttackQuery& query) {
    std::string sNames;
    for (const CAttackDefinition* pAttack : query.m_Candidates) {
        if (!sNames.empty()) sNames += ",";
        sNames += pAttack->m_sName.CStr();
    }
    return sNames;
}

// Walks the calls table from index 1 up to the first entry that is not a string, normally the nil
// after the last one. The table is not cleared, so a second call returns the earlier entries
// again. If BossNs or its calls is not a table, the result is empty.
std::string OssivarWorld::Calls() {
    const int iTop = lua_gettop(L);
    std::string sCalls;
    lua_getglobal(L, "BossNs");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "calls");
        // Each pass pops its entry, which puts the calls table back on top for the next test of
        // the condition.
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1)) break;
            if (!sCalls.empty()) sCalls += ";";
            sCalls += lua_tostring(L, -1);
            lua_pop(L, 1);
        }
    }
    // Drops whatever the exit taken has left on the stack, so the script state is as it was before
    // the call.
    lua_settop(L, iTop);
    return sCalls;
}

std::string OssivarWorld::Action() const { return CAnimationComponent::Of(m_pBoss)->GetCurrentActionName().CStr(); }
