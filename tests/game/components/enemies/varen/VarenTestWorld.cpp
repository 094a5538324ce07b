/*
 * Builds the world the clone tests run in: a Lua state that logs scenario calls, a character class
 * made from generated text, and two enemy definitions. Clone and DarkClone then assemble an entity
 * in a fixed order, with the body first, then attack and target, then the AI, and bind the
 * components to each other only when all are present. Calls reads back what the script logged and
 * ClearCalls starts a new log. The pointers set by SetUp and DarkClone are shared with the tests
 * through the fixture.
 */
#include "tests/game/components/enemies/varen/VarenTestWorld.h"

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/target/TargetComponent.h"
#include "game/components/combat/enemy/AIVarenAttackComponent.h"
#include "game/components/enemies/varen/AIVarenAIComponent.h"
#include "game/components/enemies/varen/AIVarenChaseState.h"
#include "game/components/enemies/varen/DarkVarenAIComponent.h"
#include "game/components/enemies/varen/DarkVarenAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/script/ScriptState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charfx/DarkVarenFXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/ai/TestTarget.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;

namespace {

// Each name becomes one action of the class "Clone". A test can only see an action played that is
// listed here or is "relax".
const char* const kActions[] = {
    "attack_d",      "attack_dd",       "attack_ddd",    "attack_d_raise",  "attack_w",           "attack_ww",
    "attack_www",    "attack_w_raise",  "attack_air_d",  "attack_air_dd",   "attack_air_ddd",     "attack_air_w",
    "attack_air_ww", "attack_air_www",  "attack_gdinit", "attack_gwinit",   "jumpinit",           "throwaxeinit",
    "attack_d_init", "throwbottleinit", "attackjump",    "airthrowaxeinit", "airthrowbottleinit",
};

// Writes the class as text for the class loader. "attackjump", for instance, yields the line: anim
// attackjump 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT. The closing DEFAULT is the group that AddBody
// asks for, so the two must stay the same.
std::string ClassSource() {
    std::string sSource = "class Clone\nanim relax 60 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n";
    for (const char* szAction : kActions)
        sSource += std::string("anim ") + szAction + " 30 \"\" 0 0 0 0 0.1 0 0 relax DEFAULT\n";
    return sSource;
}

// The table stays empty, so each lookup goes through __index and yields a function that logs under
// the name asked for. CurrentScenario.Foo("a", nil) adds "CurrentScenario.Foo:a,nil"; select('#')
// counts the nil too. Log is looked up by its global name at each call, which is why ClearCalls
// may simply replace the table.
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
CurrentScenario = Recorder("CurrentScenario.")
)";

// Creates a component, gives it the key it is later found by, such as "FX", and refreshes the
// entity's cache before returning, so code that runs between two additions already finds it.
template <class T>
T* AddTo(CEntity* pEntity, const char* szKey) {
    T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
    p->Setup(CRntString(szKey), 0, 0.0f);
    pEntity->AddComponent(p);
    pEntity->UpdateComponentCache();
    return p;
}

// Animation on "relax", movement, model updater and navigation.
void AddBody(CEntity* pEntity, CCharClass* pClass) {
    pEntity->SetRadius(50.0f);
    pEntity->SetCharClass(pClass, CRntString("Clone"));
    auto* pAnimation = AddTo<CAnimationComponent>(pEntity, "ANIMATION");
    // Fills in the actions of the class set above, so it comes before the two calls that name
    // "relax".
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    AddTo<CEnemyMovement>(pEntity, "MOVEMENT");
    AddTo<CModelUpdaterComponent>(pEntity, "MODELUPDATER");
    AddTo<CAINavigationComponent>(pEntity, "AINAVIGATION");
}

// Must run after the last component is added: the attack, for one, is added before the target and
// the AI, and would not find them if it were bound at once.
void BindAll(CEntity* pEntity) {
    for (CComponent* pComponent : pEntity->GetComponents()) pComponent->BindSiblings();
}

}  // namespace

// The base world comes first because it provides the player and the scenario used at the end. The
// asserts leave SetUp at the first failure, so later steps can rely on the earlier ones.
void VarenWorld::SetUp() {
    AiWorld::SetUp();
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
    // luaL_dostring returns 0 on success, so a script error ends the setup here.
    ASSERT_EQ(luaL_dostring(L, kLevelScript), 0);
    m_pClass = test_support::LoadClassSource(ClassSource());
    ASSERT_NE(m_pClass, nullptr);
    CTeamManager& team = *CTeamManager::GetInstance();
    // The first name selects the kind of definition, the second is the one it is registered under.
    // The lookups below and AddTestAI use the second.
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_AIVaren"), CRntString("CloneDef")));
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_DarkVaren"), CRntString("DarkDef")));
    m_pCloneDef = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("CloneDef")));
    m_pDarkDef = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("DarkDef")));
    ASSERT_NE(m_pCloneDef, nullptr);
    ASSERT_NE(m_pDarkDef, nullptr);
    m_pPlayer->SetRadius(20.0f);
    m_pScenario->AddEntity(m_pPlayer);
}

// The world goes before the script state and the class, since its entities were given that class;
// the class is deleted last.
void VarenWorld::TearDown() {
    AiWorld::TearDown();
    DestroyScriptState();
    base::mem::Delete(m_pClass);
}

CAIVarenAIComponent* VarenWorld::Clone(float fX) {
    CEntity* pClone = Make("Clone01", fX);
    m_pScenario->AddEntity(pClone);
    AddBody(pClone, m_pClass);
    AddTo<CAIVarenAttackComponent>(pClone, "ATTACK");
    // The player becomes its target at once.
    AddTo<CTargetComponent>(pClone, "TARGETCOMP")->Update(0.0f);
    auto* pAI = static_cast<CAIVarenAIComponent*>(test_support::AddTestAI(
        pClone, "CloneDef", static_cast<CAIComponent*>(CAIVarenAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    BindAll(pClone);
    // The state is entered only after binding, so that the chase starts with its sibling
    // components linked.
    pAI->GetStateMachine()->ChangeState(ChaseOf(pAI));
    return pAI;
}

CDarkVarenAIComponent* VarenWorld::DarkClone(float fX) {
    CEntity* pClone = Make("Dark01", fX);
    m_pScenario->AddEntity(pClone);
    AddBody(pClone, m_pClass);
    // The fixture keeps the attack and the target of the latest dark clone; a second call in one
    // test would point both at the new one.
    m_pDarkAttack = AddTo<CDarkVarenAttackComponent>(pClone, "ATTACK");
    AddTo<CDarkVarenFXComponent>(pClone, "FX");
    m_pDarkTarget = AddTo<CTestTargetComponent>(pClone, "TARGETCOMP");
    auto* pAI = static_cast<CDarkVarenAIComponent*>(test_support::AddTestAI(
        pClone, "DarkDef", static_cast<CAIComponent*>(CDarkVarenAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    BindAll(pClone);
    return pAI;
}

// Looks the state up by its class name and casts without a check, so the name has to belong to
// that type. Gives null if the machine has no such state.
CAIVarenChaseState* VarenWorld::ChaseOf(CAIVarenAIComponent* pAI) {
    auto* pElement = pAI->GetStateMachine()->GetStates().Find(CRntString("CAIVarenChaseState"));
    return pElement != nullptr ? static_cast<CAIVarenChaseState*>(pElement->GetValue()) : nullptr;
}

std::string VarenWorld::Action(const CEntity* pEntity) {
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
    return pAnimation != nullptr ? pAnimation->GetCurrentActionName().CStr() : "";
}

// The entity needs an animation component, as the one found is used without a null check; AddBody
// provides it.
void VarenWorld::Play(const CEntity* pEntity, const char* szAction) {
    CAnimationComponent::Of(pEntity)->SetAction(CRntString(szAction), true, false, false);
}

// Reads Log from index 1 to the first entry that is no string, which is the nil behind the last
// call. If Log is not a table the loop does not start and the result is "".
std::string VarenWorld::Calls() {
    const int iTop = lua_gettop(L);
    std::string sCalls;
    lua_getglobal(L, "Log");
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_isstring(L, -1)) break;
        if (!sCalls.empty()) sCalls += ";";
        sCalls += lua_tostring(L, -1);
        // Removes the entry only, so that the table is on top again for the next index.
        lua_pop(L, 1);
    }
    // Drops whatever the loop left, the table and the nil that ended it, so the stack is as high
    // as before.
    lua_settop(L, iTop);
    return sCalls;
}

// Puts a new table in place of the old one; the recorder finds it at its next call.
void VarenWorld::ClearCalls() {
    lua_newtable(L);
    lua_setglobal(L, "Log");
}
