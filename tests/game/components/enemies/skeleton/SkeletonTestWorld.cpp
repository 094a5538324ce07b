/*
 * Builds a skeleton that can die and be reborn, and plays the events of its death by hand. SetUp
 * prepares the script state, the classes and the definitions that Skeleton needs to assemble the
 * entity. Skeleton stores the life and the AI that Die, Advance and RemainsAction work on, so it
 * has to run before them. What the components call in the level script ends up in the Lua table
 * Log, which Calls reads and ClearCalls replaces.
 */
#include "tests/game/components/enemies/skeleton/SkeletonTestWorld.h"

#include <lua.hpp>

#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kSkeletonClass = R"(
class Skeleton
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim death 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim reborn 30 "" 0 0 0 0 0.1 0 0 relax DEFAULT
anim attack1 30 "" 1 0 0 0 0.1 0 0 relax DEFAULT
)";

// The remains get their components from this text, whereas Skeleton adds the skeleton's own in
// code. RemainsAction depends on the ANIMATION line.
const char* const kRemainsClass = R"(
class SkeletonRemains
anim idle 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim idlealive 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim reborn 30 "" 0 0 0 0 0.1 0 0 idle DEFAULT
anim grabdestroy 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
component ANIMATION CAnimationComponent 10 0
component MODELUPDATER CModelUpdaterComponent 10 0
component FX CFXComponent 10 0
component SCRIPT CScriptComponent 10 0
)";

// The metatable answers any missing name with a new recording function, so no callback has to be
// declared. select('#', ...) counts nil arguments too: SkelNs.Foo(1, nil) logs "Foo:1,nil", and
// guicallbacks.Foo() logs "guicallbacks.Foo:".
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
SkelNs = Recorder("")
guicallbacks = Recorder("guicallbacks.")
)";

}  // namespace

void SkeletonWorld::SetUp() {
    AiWorld::SetUp();
    SetScriptFileAccess(&m_Files);
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    L = g_pScriptState;
    // Stored under the .lc name, while Skeleton passes "scripts/skeleton.lua". The two names have
    // to be changed together.
    m_Files.files["scripts/skeleton.lc"] = CMemoryScriptFiles::SFile{kLevelScript, 0};
    // This class is not registered. It is handed to the skeleton directly, and the fixture deletes
    // it in TearDown.
    m_pClass = test_support::LoadClassSource(kSkeletonClass);
    ASSERT_NE(m_pClass, nullptr);
    CCharClass* pRemains = test_support::LoadClassSource(kRemainsClass);
    ASSERT_NE(pRemains, nullptr);
    // The remains' class is registered because the AI is given only its name, in the
    // SetDeadEntityParams message.
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("SkeletonRemains"), pRemains));
    CTeamManager& team = *CTeamManager::GetInstance();
    for (const auto& [szClass, szName] : {std::pair{"CEnemyDef_SkeletonLight", "SkelDef"},
                                          std::pair{"CEnemyDef_StaticSkeletonLight", "StaticSkelDef"}}) {
        ASSERT_TRUE(team.GetEnemyDefinition(CRntString(szClass), CRntString(szName)));
    }
    m_pDefinition = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("SkelDef")));
    ASSERT_NE(m_pDefinition, nullptr);
    m_pPlayer->SetRadius(20.0f);
    m_pScenario->AddEntity(m_pPlayer);
}

// The world goes first, while the classes and the script state still exist. The file access is
// reset after the script state is gone, and the skeleton's class is deleted last.
void SkeletonWorld::TearDown() {
    AiWorld::TearDown();
    CCharClassManager::DestroyInstance();
    DestroyScriptState();
    SetScriptFileAccess(nullptr);
    base::mem::Delete(m_pClass);
}

CNonDeadAIComponent* SkeletonWorld::Skeleton(float fX, const char* szDefinition, bool bNoRemains) {
    CEntity* pSkeleton = Make("Skel01", fX);
    m_pScenario->AddEntity(pSkeleton);
    pSkeleton->SetRadius(50.0f);
    pSkeleton->SetCharClass(m_pClass, CRntString("Skeleton"));
    m_pLife = Add<CEnemyLifeComponent>(pSkeleton, "LIFE");
    auto* pAnimation = Add<CAnimationComponent>(pSkeleton, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    Add<CModelUpdaterComponent>(pSkeleton, "MODELUPDATER");
    Add<CEntityCollisionComponent>(pSkeleton, "ENTITYCOLLISION");
    auto* pScript = Add<CAIScriptComponent>(pSkeleton, "SCRIPT");
    // The message is addressed by component name, so the script component has to be attached
    // before it is sent. The parameters are read in the order written: script file, then
    // namespace.
    SComponentMessage message("SCRIPT", "SetParams", E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("s", "scripts/skeleton.lua");
    message.m_Parameters.WriteFormat("s", "SkelNs");
    pSkeleton->SendMessage(message);
    pScript->BindSiblings();
    auto* pAI = static_cast<CNonDeadAIComponent*>(test_support::AddTestAI(
        pSkeleton, szDefinition, static_cast<CAIComponent*>(CNonDeadAIComponent::Create(base::mem::E_ALLOC_LOGIC))));
    // Binds again now that the AI is attached, since the script component was bound before there
    // was an AI to find.
    for (CComponent* pComponent : pSkeleton->GetComponents()) pComponent->BindSiblings();
    if (!bNoRemains) {
        SComponentMessage remains("AI", "SetDeadEntityParams", E_MESSAGE_SET);
        remains.m_Parameters.WriteFormat("s", "SkeletonRemains");
        pSkeleton->SendMessage(remains);
    }
    m_pDefinition->m_fLife = 100.0f;
    m_pLife->PreBeginPlay();
    // Comes after PreBeginPlay, so that the life is 100 whatever that call has set.
    m_pLife->SetLife(100.0f, false);
    m_pAI = pAI;
    m_pSkeleton = pSkeleton;
    return pAI;
}

// Kills first, then sends the two events in the order of the death. The 64-bit seed leaves room
// for -1 as "do not seed" beside every 32-bit value.
void SkeletonWorld::Die(bool bAllowReborn, int64_t iSeed) {
    m_pLife->Kill(true, true);
    CProps prepare;
    prepare.SetString(CRntString("Anim"), "idle");
    m_pAI->OnCallback(CNonDeadAIComponent::kEventPrepareRemains, prepare);
    CProps fall;
    fall.SetBool(CRntString("Allow Reborn"), bAllowReborn);
    if (iSeed >= 0) base::math::SRand(static_cast<uint32_t>(iSeed));
    m_pAI->OnCallback(CNonDeadAIComponent::kEventFall, fall);
}

void SkeletonWorld::Advance(float fSeconds) {
    m_fNow += fSeconds;
    // The clock is published before the update, so the AI sees the new time: the first
    // Advance(0.5f) publishes 100.5 and then updates by 0.5. No other component is updated.
    base::global::PublishGameTime(m_fNow);
    m_pAI->Update(fSeconds);
}

std::string SkeletonWorld::RemainsAction() {
    CEntity* pRemains = m_pAI->GetDeadEntity();
    const CAnimationComponent* pAnimation = pRemains != nullptr ? CAnimationComponent::Of(pRemains) : nullptr;
    return pAnimation != nullptr ? pAnimation->GetCurrentActionName().CStr() : "";
}

std::string SkeletonWorld::Calls() {
    const int iTop = lua_gettop(L);
    std::string sCalls;
    lua_getglobal(L, "Log");
    // Each pass pops its entry, which leaves the table on top for the next test. The first entry
    // that is not a string ends the loop, and settop then removes whatever is left.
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

void SkeletonWorld::ClearCalls() {
    // The recorders look Log up as a global at every call, so they write to the new table from
    // here on.
    lua_newtable(L);
    lua_setglobal(L, "Log");
}
