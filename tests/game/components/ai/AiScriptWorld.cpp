/*
 * Builds a world in which enemies run against a real Lua state, and lets a test read back which
 * script functions were called. SetUp lays the script text and the class, definition and attack
 * that Grunt relies on, so it must finish before an enemy is made. Grunt then assembles an enemy,
 * and its script component is pointed at GruntNs by message. Script functions append to a Lua
 * table there, and Calls turns that table into one string. StateOf, Use and Play drive the enemy's
 * state machine and animation directly.
 */
#include "tests/game/components/ai/AiScriptWorld.h"

#include <lua.hpp>

#include "base/file/RntFile.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim swing 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim taunt 60 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim cheer 60 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim turn 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
track "Logic Info"
range 0 29
prop "Is Turning" b 1
)";

// Record stores one string per call, so OnPresetHook("Grunt01", "A") leaves
// "OnPresetHook:Grunt01,A". The single-argument hooks tolerate nil through tostring, while
// OnPresetHook concatenates its arguments and raises a Lua error on nil. The two empty functions
// leave no trace in calls.
const char* const kLevelScript = R"(
GruntNs = { calls = {} }
local function Record(name, value) table.insert(GruntNs.calls, name .. ":" .. tostring(value)) end
function GruntNs.OnArrived(entity) Record("OnArrived", entity) end
function GruntNs.OnPresetHook(entity, preset) Record("OnPresetHook", entity .. "," .. preset) end
function GruntNs.PreBeginPlay(entity) end
function GruntNs.ConfigureEnemyDef(definition) end
function GruntNs.OnGruntState(entity) Record("OnGruntState", entity) end
)";

}  // namespace

// The asserts return from this function alone, but gtest then skips the test body and still runs
// TearDown.
void AiScriptWorld::SetUp() {
    AiWorld::SetUp();
    SetScriptFileAccess(&m_Files);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
    m_Files.files["scripts/rooma.lc"] = CMemoryScriptFiles::SFile{kLevelScript, 0};
    m_pClass = test_support::LoadClassSource(kGruntClass);
    ASSERT_NE(m_pClass, nullptr);
    m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
    m_pSwing = test_support::AddTestAttack(m_pDefinition, "SWING", "swing", 1.0f);
    m_pSwing->m_iKind = 0;
    m_pSwing->m_iRangeClass = 0;
    m_pPlayer->SetRadius(20.0f);
}

// The world goes down first, while the script state, the file source and the class its entities
// were given still exist.
void AiScriptWorld::TearDown() {
    AiWorld::TearDown();
    DestroyScriptState();
    SetScriptFileAccess(nullptr);
    base::mem::Delete(m_pClass);
}

CAIComponent* AiScriptWorld::Grunt(const char* szName, float fX, const char* szDefinition) {
    CAIComponent* pAI = Enemy(szName, fX, szDefinition);
    CEntity* pOwner = pAI->GetOwner();
    pOwner->SetRadius(50.0f);
    // The class comes before the animation component, whose actions are filled from it.
    pOwner->SetCharClass(m_pClass, CRntString("Grunt"));
    auto* pAnimation = Add<CAnimationComponent>(pOwner, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    Add<CAIAttackComponent>(pOwner, "ATTACK");
    Add<CEnemyMovement>(pOwner, "MOVEMENT");
    Add<CModelUpdaterComponent>(pOwner, "MODELUPDATER");
    Add<CAINavigationComponent>(pOwner, "AINAVIGATION");
    auto* pScript = Add<CAIScriptComponent>(pOwner, "SCRIPT");
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("s", "scripts/rooma.lua");
    message.m_Parameters.WriteFormat("s", "GruntNs");
    pOwner->SendMessage(message);
    // Binding waits until the last Add, so a component can find its siblings whatever the order
    // they were added in. The script component binds first and then once more in the loop.
    pScript->BindSiblings();
    for (CComponent* pComponent : pOwner->GetComponents()) pComponent->BindSiblings();
    pAI->BindCombatZone(m_pZoneComponent);
    return pAI;
}

CBaseState* AiScriptWorld::StateOf(CAIComponent* pAI, const char* szClass) {
    auto* pElement = pAI->GetStateMachine()->GetStates().Find(CRntString(szClass));
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// A missing state is reported with EXPECT, because gtest's ASSERT needs a void function; the null
// check then keeps the machine as it was and the caller gets null.
CBaseState* AiScriptWorld::Use(CAIComponent* pAI, const char* szClass) {
    CBaseState* pState = StateOf(pAI, szClass);
    EXPECT_NE(pState, nullptr) << szClass;
    if (pState != nullptr) pAI->GetStateMachine()->ChangeState(pState);
    return pState;
}

void AiScriptWorld::Play(CAIComponent* pAI, const char* szAction) {
    pAI->GetAnimation()->SetAction(CRntString(szAction), true, false, false);
}

std::string AiScriptWorld::Calls() {
    const int iTop = lua_gettop(L);
    std::string sCalls;
    lua_getglobal(L, "GruntNs");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "calls");
        // After each pop the calls table is on top again, which the loop condition tests. The
        // first entry that is no string, normally the nil past the end, stops the loop.
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1)) break;
            if (!sCalls.empty()) sCalls += ";";
            sCalls += lua_tostring(L, -1);
            lua_pop(L, 1);
        }
    }
    // Drops whatever the early exits left on the stack, so calling this never changes its height.
    lua_settop(L, iTop);
    return sCalls;
}

void AiScriptWorld::LineUp() { CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone); }
