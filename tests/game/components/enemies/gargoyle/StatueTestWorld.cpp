/*
 * Builds the scripted world in which the statue enemies' states are tested, and drives those
 * states by hand. SetUp publishes the clock, creates the script state and loads the character
 * class; a test then registers a definition and has Statue assemble an enemy that names it. Statue
 * returns the state already entered, and Step advances the shared clock and updates that state
 * alone. Tests read the outcome from the components or through Effect, Action and Calls. The
 * statue pointers follow the statue made last, while m_Effects keeps the effects of all of them.
 */
#include "tests/game/components/enemies/gargoyle/StatueTestWorld.h"

#include <iterator>
#include <lua.hpp>

#include "base/global/GameTime.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/state/StateMachine.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Long actions, so each stays until the next request; the relax loop gives way to any other.
const char* const kStatueClass = R"(
class Statue01
anim relax 600 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim statuerelax 600 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim statuetakeoff 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim statueland 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim statuethrowfireinit 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim statuethrowfireend 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim flying 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim throwfireflying 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track "Flying Speed"
range 0 599
prop "Flying Speed" f 400
anim attackfire 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim dodge 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim grabtry 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim grabtramparmdorwin 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
)";

// Record looks up StatueNs.calls at each call, so Calls can swap in a fresh table. The two empty
// functions exist to be called and leave no record.
const char* const kStatueScript = R"(
StatueNs = { calls = {} }
local function Record(text) table.insert(StatueNs.calls, text) end
function StatueNs.PreBeginPlay(entity) end
function StatueNs.ConfigureEnemyDef(definition) end
function StatueNs.OnPlayerNear(entity) Record("OnPlayerNear:" .. entity) end
function StatueNs.OnStartPointReached(entity, point) Record("OnStartPointReached:" .. entity .. ":" .. point) end
)";

// Statue creates the effects in this order and Effect finds them by it, so both follow a change
// made here.
const char* const kEffects[] = {"alert", "fire"};

}  // namespace

void StatueWorld::SetUp() {
    AiWorld::SetUp();
    // Published before any statue exists, because a state may read the time as it is entered.
    base::global::PublishGameTime(m_fNow);
    SetScriptFileAccess(&m_Files);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
    // Statue asks for "scripts/statue.lua" while the source is kept here under ".lc", so a rename
    // has to change both.
    m_Files.files["scripts/statue.lc"] = CMemoryScriptFiles::SFile{kStatueScript, 0};
    m_pClass = test_support::LoadClassSource(kStatueClass);
    ASSERT_NE(m_pClass, nullptr);
    m_pPlayer->SetRadius(40.0f);
    m_pHeroMovement = Add<CMovementComponent>(m_pPlayer, "MOVEMENT");
}

// The base world is taken down before the script state and the class its entities were given. The
// file access is reset because it points at m_Files, a member that dies with the fixture.
void StatueWorld::TearDown() {
    AiWorld::TearDown();
    DestroyScriptState();
    SetScriptFileAccess(nullptr);
    base::mem::Delete(m_pClass);
}

void StatueWorld::Register(const char* szClass, const char* szName) {
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(CTeamManager::GetInstance()->GetEnemyDefinition(CRntString(szClass), CRntString(szName)));
}

CBaseState* StatueWorld::Statue(const char* szName, float fX, float fY, const char* szDefinition, bool bEffects) {
    m_pStatue = Make(szName, fX);
    m_pStatue->StorePosition(CVector3D(fX, fY, 0.0f));
    m_pStatue->SetRadius(40.0f);
    m_pStatueLife = Add<CTestLife>(m_pStatue, "LIFE");
    m_pStatueLife->ForceLife(100.0f, 100.0f);
    m_pStatueLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pStatue->SetCharClass(m_pClass, CRntString("Statue01"));
    auto* pAnimation = Add<CAnimationComponent>(m_pStatue, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    m_pStatueMovement = Add<CMovementComponent>(m_pStatue, "MOVEMENT");
    if (bEffects) {
        auto* pEffects = Add<CFXComponent>(m_pStatue, "FX");
        for (const char* szEffect : kEffects) {
            m_Effects.push_back(
                std::make_unique<CStatueTestEffect>(0xFFFF0400u + static_cast<uint32_t>(m_Effects.size())));
            pEffects->SetNamedEffect(szEffect, m_Effects.back().get());
        }
    }
    Add<CAIScriptComponent>(m_pStatue, "SCRIPT");
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    // The order is fixed: the script's path first, then the namespace.
    message.m_Parameters.WriteFormat("s", "scripts/statue.lua");
    message.m_Parameters.WriteFormat("s", "StatueNs");
    m_pStatue->SendMessage(message);
    m_pStatueAI = test_support::AddTestAI(m_pStatue, szDefinition);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded and
    // null returned for the caller to check.
    EXPECT_NE(m_pStatueAI, nullptr);
    if (m_pStatueAI == nullptr) return nullptr;
    // Runs once every component, the AI included, is on the entity, so that none is bound before a
    // sibling exists.
    for (CComponent* pComponent : m_pStatue->GetComponents()) pComponent->BindSiblings();
    CStateMachine* pMachine = m_pStatueAI->GetStateMachine();
    CBaseState* pState = pMachine->GetInitialState();
    EXPECT_NE(pState, nullptr);
    if (pState != nullptr) pMachine->ChangeState(pState);
    return pState;
}

// The clock moves before the update, so the state sees the new time. Nothing else is updated: the
// movement component only holds what the state asked for, and a test moves the statue itself with
// StorePosition. A step of 0 updates the state at an unchanged time.
void StatueWorld::Step(CBaseState* pState, float fElapsed, int iTimes) {
    for (int i = 0; i < iTimes; ++i) {
        m_fNow += fElapsed;
        base::global::PublishGameTime(m_fNow);
        pState->Update(fElapsed);
    }
}

CStatueTestEffect* StatueWorld::Effect(const char* szName) const {
    // The last statue's effects are the tail of the vector: with two statues' four effects uFirst
    // is 2, and "fire" is at 3. At least one statue must have been made with effects.
    const size_t uFirst = m_Effects.size() - std::size(kEffects);
    for (size_t i = 0; i < std::size(kEffects); ++i) {
        if (std::string(kEffects[i]) == szName) return m_Effects[uFirst + i].get();
    }
    return nullptr;
}

std::string StatueWorld::Calls() {
    const int iTop = lua_gettop(L);
    std::string sCalls;
    lua_getglobal(L, "StatueNs");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "calls");
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            // The nil past the last entry ends the walk. It stays on the stack, which the settop
            // below clears.
            if (!lua_isstring(L, -1)) break;
            if (!sCalls.empty()) sCalls += ";";
            sCalls += lua_tostring(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_settop(L, iTop);
    luaL_dostring(L, "StatueNs.calls = {}");
    return sCalls;
}

std::string StatueWorld::Action() const { return CAnimationComponent::Of(m_pStatue)->GetCurrentActionName().CStr(); }

// The class's actions are long, so a test calls this to end one, as the rappel test does with
// "statuerelax".
void StatueWorld::Play(const char* szAction) const {
    CAnimationComponent::Of(m_pStatue)->SetAction(CRntString(szAction), true, false, false);
}
