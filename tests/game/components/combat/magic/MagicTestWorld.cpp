// The magic tests' world.
#include "tests/game/components/combat/magic/MagicTestWorld.h"

#include <lua.hpp>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/teams/TeamManager.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

namespace magic_test {

// Sets up and takes down the process-wide singletons the magic needs, and builds the hero on
// request. SetUp installs the allocator and the types before anything is created from them, and
// loads the Lua callbacks that append to a global log. MakeHero adds the components, binds the
// magic to its siblings and clears that log; TakeLog reads and empties it. TearDown undoes the
// shared state, so each test starts afresh.
DEFINE_TYPE(CWaterMovement) {}

namespace {

// The sound and GUI callbacks the magic makes, each logging its call.
const char* const kScript =
    "log = ''\n"
    "local function add(s) log = log .. s .. ';' end\n"
    "Sound = { OnMagicChangeFailure = function() add('failure') end,\n"
    "  OnMagicChanged = function() add('changed') end }\n"
    "guicallbacks = { OnActivePower = function(e, p) add('on ' .. e .. ' ' .. p) end,\n"
    "  OnDeactivePower = function(e, p) add('off ' .. e .. ' ' .. p) end,\n"
    "  OnObtainMagicPower = function(p) add('obtain ' .. p) end,\n"
    "  OnLoseMagicPower = function(p) add('lose ' .. p) end }\n";

// The component gets its key in Setup before it joins the entity. The cast holds because T's own
// Create made the object.
template <class T>
T* Add(CEntity* pEntity, const char* szKey) {
    T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
    p->Setup(CRntString(szKey), 0, 0.0f);
    pEntity->AddComponent(p);
    return p;
}

}  // namespace

void MagicWorld::SetUp() {
    base::mem::InstallGlobalAllocator();
    RegisterAllTypes();
    base::global::PublishGameTime(100.0f);
    // The engine is given a scene manager directly, allocated from the graphics heap, instead of
    // starting from files.
    CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    CGameManager::GetInstance()->Init();
    // Called only for its effect of creating the pool.
    CFXPoolManager::GetInstance();
    ASSERT_NE(CreateScriptState(false, ""), nullptr);
    // luaL_dostring returns 0 on success. The callbacks must be defined before the magic first
    // calls them.
    ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
    // The service is a member of the fixture, so TearDown has to unregister it before the fixture
    // is destroyed.
    SetSoundService(&m_Sounds);
    // The switches are global; they are reset at both ends so that no test sees another's
    // settings.
    energy_pickup::ResetSwitches();
}

void MagicWorld::TearDown() {
    energy_pickup::ResetSwitches();
    SetSoundService(nullptr);
    DestroyScriptState();
    CBossRush::DestroyInstance();
    CGameManager::DestroyInstance();
    CFXPoolManager::DestroyInstance();
    CTeamManager::DestroyInstance();
    CFactionRegistry::DestroyInstance();
    CEngine::GetInstance()->ClearItems(0);
    CEngine::GetInstance()->Shutdown();
    CEngine::DestroyInstance();
    // The type registry goes after the singletons above, whose objects are of registered types.
    ShutdownTypeRegistry();
    base::global::PublishGameTime(0.0f);
}

void MagicWorld::MakeHero() {
    CGameManager* pGame = CGameManager::GetInstance();
    m_pHero = pGame->CreateEntity("Hero", true);
    ASSERT_NE(m_pHero, nullptr);
    m_pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
    m_pMovement = Add<CWaterMovement>(m_pHero, "MOVEMENT");
    m_pAttack = Add<CPlayerAttackComponent>(m_pHero, "ATTACK");
    m_pMagic = Add<CMagicComponent>(m_pHero, "MAGIC");
    // The cache is refreshed once all four components are in, and only then does the magic look up
    // its siblings. A component added later would need both steps again.
    m_pHero->UpdateComponentCache();
    m_pMagic->BindSiblings();
    pGame->MarkAsPlayer(m_pHero);
    // An amount of 1 of each item is what makes the two powers owned.
    m_pInventory->SetItemAmount(CRntString("ITEM_LIGHT_MAGIC"), 1.0f, false);
    m_pInventory->SetItemAmount(CRntString("ITEM_DARK_MAGIC"), 1.0f, false);
    // The maximum is set first because energy is clamped to it.
    m_pMagic->SetMaxEnergy(100.0f);
    m_pMagic->SetEnergy(100.0f, false);
    // Drops whatever the set-up logged, so a test reads only its own calls.
    TakeLog();
}

std::string MagicWorld::TakeLog() {
    lua_getglobal(g_pScriptState, "log");
    // The text is copied before the pop, since Lua keeps the pointer valid only while the value is
    // on the stack. Entries run together, each closed by a semicolon, as in "failure;changed;".
    std::string s = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
    lua_pop(g_pScriptState, 1);
    // Emptied after each read, so a second call with nothing in between returns the empty text.
    luaL_dostring(g_pScriptState, "log = ''");
    return s;
}

// The number is stored as given, with no conversion or range check: a test that wants level 2
// passes 3.
void MagicWorld::SetStoredDifficulty(int iStored) {
    CGameManager::GetInstance()->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Difficulty"),
                                                               iStored);
}

}  // namespace magic_test
