/*
 * Builds the small game world that the spawn tests run in and takes it down again after each test.
 * SetUp creates the manager, the scenario, the Lua state, two character classes and the player, in
 * that order, because each step uses what came before. Group and Point then turn source text into
 * record bytes and feed them to a component on a new entity. The Lua hooks append their calls to
 * one global string, which Log returns and clears, so tests can compare the exact order of calls.
 */
#include "tests/game/components/ai/spawn/SpawnTestWorld.h"

#include <lua.hpp>

#include <cstdio>
#include <vector>

#include "base/global/GameTime.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/items/PickableRewards.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/life/TestLife.h"
#include "tools/level/RecordSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Most hooks only record their name and arguments; a table argument is logged as its Name in
// braces, for example "OnBefore,{sp01_zombie};". Cancel edits the table it was given and returns
// it, while ToSkeleton and Unsafe return a new table holding nothing but a class. The RoomA table
// has the same name as the scenario.
const char* const kLevelScript = R"(
log = ''
local function rec(name, ...)
  local parts = {name}
  for _, v in ipairs({...}) do
    parts[#parts + 1] = type(v) == 'table' and ('{' .. tostring(v.Name) .. '}') or tostring(v)
  end
  log = log .. table.concat(parts, ',') .. ';'
end
Hooks = {}
for _, e in ipairs({'OnEnable', 'OnDisable', 'OnGenerated', 'OnMaxSimultaneous', 'OnMaxGenerated', 'OnDead',
                    'OnDamaged', 'OnAllDead', 'OnSpawnEnabled', 'OnSpawnDisabled', 'PointGenerated', 'OnBefore'}) do
  Hooks[e] = function(...) rec(e, ...) end
end
function Hooks.Cancel(t) rec('Cancel', t) t.Generate = false return t end
function Hooks.ToSkeleton(t) rec('ToSkeleton', t) return {CharClass = 'skeleton_light'} end
function Hooks.Unsafe(t) return {CharClass = '../zombie'} end
SpawnGroupManager = {}
function SpawnGroupManager.OnSpawnGroupSpawnEnabled(g) rec('MgrEnabled', g) end
function SpawnGroupManager.OnSpawnGroupSpawnDisabled(g) rec('MgrDisabled', g) end
function SpawnGroupManager.OnDead(...) rec('MgrDead', ...) end
RoomA = {}
function RoomA.OnAction(owner, other) rec('Action', owner, other) end
)";

// Only the zombie has a height and a radius. The free-space test relies on a class with a size.
const char* const kZombieClass = "class zombie\nprop Height f 80\nprop Radius f 30\ncomponent LIFE CTestLife 1 0\n";
const char* const kSkeletonClass = "class skeleton_light\ncomponent LIFE CTestLife 1 0\n";

}  // namespace

void SpawnWorld::SetUp() {
    RegisterAllTypes();
    // Starts the clock at 100 rather than 0; TearDown sets it back to 0.
    base::global::PublishGameTime(100.0f);
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    StartWorld();
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(m_pScenario);
    CreateScriptState(false, CRntString(""));
    // Needs the state created on the line above. A non-zero result means that the script failed to
    // load or run, and the message on top of the Lua stack is then printed.
    ASSERT_EQ(luaL_dostring(g_pScriptState, kLevelScript), 0) << lua_tostring(g_pScriptState, -1);
    for (const char* szSource : {kZombieClass, kSkeletonClass}) {
        CCharClass* pClass = test_support::LoadClassSource(szSource);
        ASSERT_NE(pClass, nullptr);
        // Compares pointers, not text. This works because the loop runs over the same two
        // constants.
        const char* szName = szSource == kZombieClass ? "zombie" : "skeleton_light";
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szName), pClass));
    }
    m_pPlayer = Make("Hero");
    m_pPlayer->SetRadius(20.0f);
    Add<CInputComponent>(m_pPlayer, "INPUT");
    // No call here names Hero as the player, so this checks that the manager finds it once the
    // input component is added.
    ASSERT_EQ(m_pManager->GetPlayer(), m_pPlayer);
}

// Undoes SetUp. The singletons, the reward clock and the game time outlive the fixture object, so
// anything left standing here would leak into the next test.
void SpawnWorld::TearDown() {
    DestroyScriptState();
    StopWorld();
    CGameManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    pickable_rewards::ResetRewardClock();
    base::global::PublishGameTime(0.0f);
}

CEntity* SpawnWorld::Make(const char* szName, const CVector3D& vAt) {
    CEntity* pEntity = m_pManager->CreateEntity(szName, true);
    pEntity->StorePosition(vAt);
    m_pScenario->AddEntity(pEntity);
    return pEntity;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On a bad source
// the test is marked as failed but still goes on with the file built from whatever bytes there
// are.
base::file::CRntFile SpawnWorld::Record(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::WriteRecordFile(source, &bytes, &error)) << error << "\n" << source;
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    if (!bytes.empty()) file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Writing leaves the position at the end, so it is moved back to let the component read from
    // the first field.
    file.Seek(0, 0);
    return file;
}

// The script and group components are both added before InitializeComponents, and the record is
// read last, by a component that is already initialized. Point keeps the same order.
CSpawnGroupComponent* SpawnWorld::Group(const char* szName, const std::string& source, const CVector3D& vAt) {
    CEntity* pEntity = Make(szName, vAt);
    Add<CScriptComponent>(pEntity, "SCRIPT");
    auto* pGroup = Add<CSpawnGroupComponent>(pEntity, "SPAWNGROUP");
    pEntity->InitializeComponents();
    base::file::CRntFile record = Record(source);
    pGroup->SetScenarioParams(record);
    return pGroup;
}

CSpawnPointComponent* SpawnWorld::Point(const char* szName, const std::string& source, const CVector3D& vAt,
                                        bool bScript) {
    CEntity* pEntity = Make(szName, vAt);
    if (bScript) Add<CScriptComponent>(pEntity, "SCRIPT");
    auto* pPoint = Add<CSpawnPointComponent>(pEntity, "SPAWNPOINT");
    pEntity->InitializeComponents();
    base::file::CRntFile record = Record(source);
    pPoint->SetScenarioParams(record);
    return pPoint;
}

std::string SpawnWorld::GroupSource(bool bGenerator, int32_t iMaxToGenerate, int32_t iMaxSimultaneous,
                                    float fGenerateEvery, const std::string& tail) {
    char acLine[512];
    // GroupSource(false, 0, 0, 0.0f) gives "bbiif 0 0 0 0 0" followed by the nine hook names. The
    // second flag is fixed at 0, and the tail is appended unchanged.
    std::snprintf(acLine, sizeof(acLine),
                  "bbiif %d 0 %d %d %g\n"
                  "sssssssss Hooks.OnBefore Hooks.OnGenerated Hooks.OnEnable Hooks.OnDisable Hooks.OnMaxSimultaneous "
                  "Hooks.OnMaxGenerated Hooks.OnDead Hooks.OnDamaged Hooks.OnAllDead\n",
                  bGenerator ? 1 : 0, iMaxToGenerate, iMaxSimultaneous, double(fGenerateEvery));
    return std::string(acLine) + tail;
}

// Reports a test failure and returns null when the entity is null or has no test life, so callers
// get a message instead of a crash here.
CTestLife* SpawnWorld::Alive(CEntity* pEntity) {
    auto* pLife = pEntity != nullptr ? pEntity->GetComponent<CTestLife>(CRntString("LIFE")) : nullptr;
    EXPECT_NE(pLife, nullptr);
    if (pLife == nullptr) return nullptr;
    pLife->ForceLife(100.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    return pLife;
}

std::string SpawnWorld::Log() {
    lua_getglobal(g_pScriptState, "log");
    const char* pText = lua_tostring(g_pScriptState, -1);
    // The text is copied before the pop, because Lua only guarantees the pointer while the value
    // is on the stack.
    std::string s = pText != nullptr ? pText : "";
    lua_pop(g_pScriptState, 1);
    luaL_dostring(g_pScriptState, "log = ''");
    return s;
}

void SpawnWorld::Flush() { m_pManager->DestroyPendingEntities(); }
