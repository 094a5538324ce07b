/*
 * Builds a small game world around each trap test and gives the tests short ways to drive it.
 * SetUp brings up the manager, scenario and Lua state before the player, because entities come
 * from the manager. A test makes a trap with Trap, drives it through Send or Stream, then reads
 * the script events with Log, which empties the shared Lua global as it reads.
 */
#include "tests/game/components/objects/traps/TrapTestWorld.h"

#include <lua.hpp>

#include <vector>

#include "base/global/GameTime.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapStream.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class CTrapTestScript : public CScriptComponent {
    DECLARE_TYPE(CTrapTestScript, CScriptComponent)
public:
    void SetNamespace(const char* pName) { m_sLuaNamespace = pName; }
};
DEFINE_TYPE(CTrapTestScript) {}

}  // namespace

void TrapWorld::SetUp() {
    RegisterAllTypes();
    base::global::PublishGameTime(100.0f);
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    StartWorld();
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(m_pScenario);
    CreateScriptState(false, CRntString(""));
    // A chunk that fails ends SetUp here, before the player exists. The handlers look up log as a
    // global at each call, so Log can empty it from another chunk. For an entity Trap01,
    // OnWeaponActivated appends "OnWeaponActivated Trap01;".
    ASSERT_EQ(luaL_dostring(g_pScriptState,
                            "log = ''\n"
                            "local function rec(s) log = log .. s .. ';' end\n"
                            "TrapNs = {}\n"
                            "for _, e in ipairs({'OnWeaponPreActivated', 'OnWeaponActivated',\n"
                            "    'OnWeaponPreDeactivated', 'OnWeaponDeactivated'}) do\n"
                            "  TrapNs[e] = function(name) rec(e .. ' ' .. name) end\n"
                            "end\n"),
              0);
    m_pPlayer = Make("Hero", CVector3D(5000.0f, 0.0f, 0.0f));
    m_pPlayer->SetRadius(20.0f);
    Add<CInputComponent>(m_pPlayer, "INPUT");
    // Comes last so that an override finds the player with its input component; m_pPlayerLife
    // stays null unless the override sets it.
    AddPlayerLife();
}

void TrapWorld::AddPlayerLife() {
    m_pPlayerLife = Add<CTestLife>(m_pPlayer, "LIFE");
    m_pPlayerLife->ForceLife(100.0f, 100.0f);
    m_pPlayerLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pPlayerLife->m_iForcedResult = CLifeComponent::E_HIT_TAKEN;
}

void TrapWorld::TearDown() {
    DestroyScriptState();
    StopWorld();
    CGameManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    base::global::PublishGameTime(0.0f);
}

CEntity* TrapWorld::Make(const char* szName, const CVector3D& vAt) {
    CEntity* pEntity = m_pManager->CreateEntity(szName, true);
    pEntity->StorePosition(vAt);
    return pEntity;
}

CThrowerTrapComponent* TrapWorld::Trap(const char* szName, const CVector3D& vAt, const CVector3D& vAngles) {
    CEntity* pEntity = Make(szName, vAt);
    pEntity->StoreTransform(vAt, vAngles);
    // The namespace is set and both components are added before InitializeComponents runs over
    // them.
    Add<CTrapTestScript>(pEntity, "SCRIPT")->SetNamespace("TrapNs");
    auto* pTrap = Add<CThrowerTrapComponent>(pEntity, "THROWERTRAP");
    pEntity->InitializeComponents();
    return pTrap;
}

int32_t TrapWorld::Send(CThrowerTrapComponent* pTrap, const char* szName, const base::file::CRntFile& params) {
    SComponentMessage message(CRntString("THROWERTRAP"), CRntString(szName), E_MESSAGE_SET);
    message.m_Parameters = params;
    // The stream has just been written, so it is rewound for the trap to read from the first
    // field.
    message.m_Parameters.Seek(0, 0);
    return pTrap->OnMessage(message);
}

CThrowerTrapStream* TrapWorld::Stream(CThrowerTrapComponent* pTrap, float fDamage, float fDuration, float fInterval,
                                      float fLength) {
    base::file::CRntFile params;
    // Twelve format letters match twelve variadic arguments in order; nothing converts a
    // mismatched type, so change both together.
    params.WriteFormat("ifibffffffff", 1, fDamage, 0, 0, fDuration, fInterval, 0.5f, 100.0f, 100.0f, fLength, 1.0f,
                       0.0f);
    EXPECT_EQ(Send(pTrap, "SetWeapon", params), 1);
    return CThrowerTrapStream::From(pTrap->GetWeapon());
}

std::string TrapWorld::Log() {
    lua_getglobal(g_pScriptState, "log");
    const char* pText = lua_tostring(g_pScriptState, -1);
    // Copied before the pop, since Lua may free the string once it is off the stack.
    std::string s = pText != nullptr ? pText : "";
    lua_pop(g_pScriptState, 1);
    luaL_dostring(g_pScriptState, "log = ''");
    return s;
}
