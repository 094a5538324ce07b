// The combat-level tests' world.
#include "tests/game/components/combat/level/CombatLevelWorld.h"

#include <cstdint>

#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace combat_level_test {

// Sets up and tears down the world that the combat-level tests run in. SetUp brings up the
// allocator, engine, effect pools, game manager and script state in that order, then makes a
// scenario from this floor, two triangles over four vertices. Tests place entities and the hero in
// that scenario, and Calls reads back what the level functions noted in the Lua table "calls".
// TearDown drops the scenario first, while the script state and game manager still exist, and then
// the singletons.
const char* const kFloor =
    "vertex -3000 0 -1000\nvertex -3000 0 1000\nvertex 3000 0 -1000\nvertex 3000 0 1000\n"
    "polygon 0 1 2 Ground \"\"\npolygon 2 1 3 Ground \"\"\n";

namespace {

// Each function made by note appends one line to "calls": its name, the first argument and, if
// given, the second. Gripped called with Hook01 and Hero gives "Gripped Hook01 Hero"; with a nil
// second argument the line ends after the first.
const char* const kLevelScript =
    "calls = {}\n"
    "local function note(what) return function(a, b) calls[#calls + 1] = what .. ' ' .. a .. (b and ' ' .. b or '') "
    "end end\n"
    "RoomA = {Gripped = note('Gripped'), Ungripped = note('Ungripped'), Hung = note('Hung'),\n"
    "  Unhung = note('Unhung'), Acted = note('Acted')}\n";

}  // namespace

void CombatLevelWorld::SetUp() {
    // Comes before the base::mem::New on the next line, the first allocation made here.
    base::mem::InstallGlobalAllocator();
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    CFXPoolManager::GetInstance();
    m_pGame = CGameManager::GetInstance();
    m_pGame->Init();
    StartWorld();
    CreateScriptState(false, "");
    // Needs the state made on the line before. If the script fails to load, the ASSERT leaves
    // SetUp and no scenario is made.
    ASSERT_EQ(luaL_dostring(g_pScriptState, kLevelScript), 0);
    MakeScenario(kFloor);
}

void CombatLevelWorld::TearDown() {
    m_pGame->SetScenario(nullptr);  // deletes the scenario
    DestroyScriptState();
    StopWorld();
    CGameManager::DestroyInstance();
    CTeamManager::DestroyInstance();
    CFXPoolManager::DestroyInstance();
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    // The fixture owns the hero's class and deletes it once the game manager that created the hero
    // is gone. It is still null in a test without a hero.
    base::mem::Delete(m_pHeroClass);
}

// The text is parsed, written as collision bytes and read back through an in-memory file, so tests
// go through the game's own reader. Entities added earlier are not carried over, so call it before
// making them.
CScenario* CombatLevelWorld::MakeScenario(const std::string& sCollision) {
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::ParseCollisionSource(sCollision, &parsed, &error)) << error;
    EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    // Goes back to the start, as the reader has to begin at the first byte just written.
    file.Seek(0, 0);
    EXPECT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
    // Runs once the polygons are read, before the scenario becomes current.
    m_pScenario->BuildSpatialNodes();
    m_pGame->SetScenario(m_pScenario);
    return m_pScenario;
}

CEntity* CombatLevelWorld::MakeEntity(const char* pName, const CVector3D& vAt, bool bRegister) {
    CEntity* pEntity = m_pGame->CreateEntity(pName, true);
    pEntity->StorePosition(vAt);
    if (bRegister) m_pScenario->AddEntity(pEntity);
    return pEntity;
}

CEntity* CombatLevelWorld::MakeHero(const CVector3D& vAt, bool bGripItem) {
    m_pHeroClass = test_support::LoadClassSource("class Hero\nprop Radius f 50\n");
    m_pHero = m_pGame->CreateEntity("Hero", true);
    m_pHero->SetCharClass(m_pHeroClass, m_pHeroClass->GetName());
    m_pHero->SetRadius(50.0f);
    Add<CInputComponent>(m_pHero, "INPUT");
    m_pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
    m_pMovement = Add<CPlayerMovement>(m_pHero, "MOVEMENT");
    m_pHero->UpdateComponentCache();
    if (bGripItem) m_pInventory->SetItemAmount(CRntString("ITEM_GRIP"), 1.0f, false);
    m_pHero->StorePosition(vAt);
    // Registered last, with components, radius and position already set.
    m_pScenario->AddEntity(m_pHero);
    return m_pHero;
}

// Reading empties the list: the chunk joins the lines and starts a new table, so a second read
// with no calls between gives an empty text.
std::string CombatLevelWorld::Calls() const {
    luaL_dostring(g_pScriptState, "joined = table.concat(calls, ';') calls = {}");
    lua_getglobal(g_pScriptState, "joined");
    // The text is copied before the pop, because Lua's pointer is only good while the value is on
    // the stack.
    std::string text = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
    lua_pop(g_pScriptState, 1);
    return text;
}

}  // namespace combat_level_test
