// The "Game" family of life, energy, items and magic: setting and restoring
// the life and the energy of entities, giving and asking for inventory items,
// the light and dark powers and the secondary weapons, and a few debugging
// values (checker and mipmap textures, the frame-rate cap, a test message).
// A missing entity or component makes a function do nothing and answer nothing.
#include <cmath>
#include <cstring>

#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/stats/StatsRegistry.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "script/ScriptBinding.h"
#include "window/FrameTimer.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

namespace {

// The faction value of the enemies.
constexpr int32_t kEnemyFaction = 4;
// The magic powers, as the magic component numbers them.
enum EPower : int32_t { E_POWER_NONE = 0, E_POWER_LIGHT = 1, E_POWER_DARK = 2 };

const CGlobalRntStringsMng& Keys() { return *CGlobalRntStringsMng::GetInstance(); }

CEntity* FindNamed(const char* pszEntity) { return CGameManager::Get().FindEntity(ScriptText(pszEntity)); }

CLifeComponent* LifeOf(const char* pszEntity) {
    CEntity* pEntity = FindNamed(pszEntity);
    return pEntity != nullptr ? CLifeComponent::Of(pEntity) : nullptr;
}

CInventoryComponent* InventoryOf(const char* pszEntity) {
    CEntity* pEntity = FindNamed(pszEntity);
    return pEntity != nullptr ? CInventoryComponent::Of(pEntity) : nullptr;
}

// The magic component under "MAGIC", or null.
CMagicComponent* MagicOf(CEntity* pEntity) { return CMagicComponent::Of(pEntity); }

// Power names compare in lower case: "light" 1, "dark" 2, else none.
int32_t PowerOfName(const char* pszName) {
    const CRntString sLower = CRntString::ToLower(pszName != nullptr ? pszName : "");
    if (std::strcmp(sLower.CStr(), "light") == 0) return E_POWER_LIGHT;
    if (std::strcmp(sLower.CStr(), "dark") == 0) return E_POWER_DARK;
    return E_POWER_NONE;
}

void Toggle(CMagicComponent& magic, int32_t iPower) {
    if (iPower == E_POWER_LIGHT) {
        magic.ToggleLightPower();
    } else {
        magic.ToggleDarkPower();
    }
}

// Reads "ss" (entity, power) and finds the magic and the power; false when a row does nothing.
bool ReadMagicAndPower(lua_State* pState, CMagicComponent*& pMagic, int32_t& iPower) {
    const char* pszEntity = nullptr;
    const char* pszPower = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszPower)) return false;
    pMagic = MagicOf(FindNamed(pszEntity));
    iPower = PowerOfName(pszPower);
    return pMagic != nullptr && iPower != E_POWER_NONE;
}

int KillAllEnemies(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    // Collected first: a death may touch the entity table.
    CGameManager::TEntityList victims;
    for (auto* pElement = manager.GetEntities().GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        CEntity* pEntity = pElement->GetValue();
        const CFactionComponent* pFaction = CFactionComponent::Of(pEntity);
        if (pFaction != nullptr && pFaction->GetFactionValue() == kEnemyFaction &&
            CLifeComponent::Of(pEntity) != nullptr)
            victims.PushBack(pEntity);
    }
    for (CEntity* pEntity : victims) CLifeComponent::Of(pEntity)->Kill(true, false);
    return 0;
}

int SetEntityLife(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fLife = 0.0f;
    if (!LuaReadArgs(pState, "sf", &pszEntity, &fLife)) return 0;
    if (CLifeComponent* pLife = LifeOf(pszEntity)) pLife->SetLife(fLife, true);
    return 0;
}

int SetEntityLifePct(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fFraction = 0.0f;
    if (!LuaReadArgs(pState, "sf", &pszEntity, &fFraction)) return 0;
    if (CLifeComponent* pLife = LifeOf(pszEntity)) pLife->SetLife(pLife->GetMaxLife() * fFraction, true);
    return 0;
}

int RecoverEntityLife(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    if (CLifeComponent* pLife = LifeOf(pszEntity)) pLife->SetLife(pLife->GetMaxLife(), true);
    return 0;
}

// Adds maximum x fraction while the life is below the maximum.
int AddLifePctToEntity(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fFraction = 0.0f;
    if (!LuaReadArgs(pState, "sf", &pszEntity, &fFraction)) return 0;
    if (CLifeComponent* pLife = LifeOf(pszEntity)) pLife->HealPct(fFraction);
    return 0;
}

// Subtracts maximum x fraction while the life is above 0.
int RemoveLifePctToEntity(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fFraction = 0.0f;
    if (!LuaReadArgs(pState, "sf", &pszEntity, &fFraction)) return 0;
    if (CLifeComponent* pLife = LifeOf(pszEntity)) pLife->RemoveLifePct(fFraction);
    return 0;
}

int SetEntityEnergy(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fEnergy = 0.0f;
    if (!LuaReadArgs(pState, "sf", &pszEntity, &fEnergy)) return 0;
    if (CMagicComponent* pMagic = MagicOf(FindNamed(pszEntity))) pMagic->SetEnergy(fEnergy, true);
    return 0;
}

int SetEntityEnergyPct(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fFraction = 0.0f;
    if (!LuaReadArgs(pState, "sf", &pszEntity, &fFraction)) return 0;
    if (CMagicComponent* pMagic = MagicOf(FindNamed(pszEntity)))
        pMagic->SetEnergy(pMagic->GetMaxEnergy() * fFraction, true);
    return 0;
}

// "f": energy added to the player's magic.
int GiveEnergy(lua_State* pState) {
    float fAmount = 0.0f;
    if (!LuaReadArgs(pState, "f", &fAmount)) return 0;
    if (CMagicComponent* pMagic = MagicOf(CGameManager::Get().GetPlayer())) pMagic->AddEnergy(fAmount);
    return 0;
}

int GetItemAmount(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszItem = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszItem)) return 0;
    const CInventoryComponent* pInventory = InventoryOf(pszEntity);
    if (pInventory == nullptr) return 0;  // no inventory: no result
    const float fAmount = pInventory->GetItemAmount(ScriptText(pszItem));
    return LuaPushResults(pState, "f", static_cast<double>(fAmount));
}

// "ss": entity, item; "b": the amount is above 0. A missing entity or inventory
// answers nothing (not the item's name).
int HasItem(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszItem = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszItem)) return 0;
    const CInventoryComponent* pInventory = InventoryOf(pszEntity);
    if (pInventory == nullptr) return 0;  // no inventory: no result
    return LuaPushResults(pState, "b", pInventory->GetItemAmount(ScriptText(pszItem)) > 0.0f ? 1 : 0);
}

int SetItemAmount(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszItem = nullptr;
    float fAmount = 0.0f;
    if (!LuaReadArgs(pState, "ssf", &pszEntity, &pszItem, &fAmount)) return 0;
    if (CInventoryComponent* pInventory = InventoryOf(pszEntity))
        pInventory->SetItemAmount(ScriptText(pszItem), fAmount, true);
    return 0;
}

int SetItem(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszItem = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszItem)) return 0;
    if (CInventoryComponent* pInventory = InventoryOf(pszEntity))
        pInventory->SetItemAmount(ScriptText(pszItem), 1.0f, true);
    return 0;
}

// "ssb": entity, power, fill the energy.
int ObtainMagicPower(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszPower = nullptr;
    bool bFillEnergy = false;
    if (!LuaReadArgs(pState, "ssb", &pszEntity, &pszPower, &bFillEnergy)) return 0;
    CMagicComponent* pMagic = MagicOf(FindNamed(pszEntity));
    const int32_t iPower = PowerOfName(pszPower);
    if (pMagic != nullptr && iPower != E_POWER_NONE) pMagic->ObtainPower(iPower, bFillEnergy);
    return 0;
}

int LoseMagicPower(lua_State* pState) {
    CMagicComponent* pMagic = nullptr;
    int32_t iPower = E_POWER_NONE;
    if (!ReadMagicAndPower(pState, pMagic, iPower)) return 0;
    pMagic->LosePower(iPower);
    return 0;
}

// "ss": entity, power; "b": whether the power is obtained (false for another name
// and when the arguments do not read).
int IsMagicPowerAvailable(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszPower = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszPower)) return LuaPushResults(pState, "b", 0);
    const CMagicComponent* pMagic = MagicOf(FindNamed(pszEntity));
    if (pMagic == nullptr) return 0;  // no magic: no result
    const int32_t iPower = PowerOfName(pszPower);
    const bool bObtained = iPower != E_POWER_NONE && pMagic->IsPowerObtained(iPower);
    return LuaPushResults(pState, "b", bObtained ? 1 : 0);
}

// The named power on, unless it is the active one already (the toggle may refuse).
int ActivateMagicPower(lua_State* pState) {
    CMagicComponent* pMagic = nullptr;
    int32_t iPower = E_POWER_NONE;
    if (!ReadMagicAndPower(pState, pMagic, iPower) || pMagic->GetActivePower() == iPower) return 0;
    Toggle(*pMagic, iPower);
    return 0;
}

// The named power off, when it is the active one.
int DeactivateMagicPower(lua_State* pState) {
    CMagicComponent* pMagic = nullptr;
    int32_t iPower = E_POWER_NONE;
    if (!ReadMagicAndPower(pState, pMagic, iPower) || pMagic->GetActivePower() != iPower) return 0;
    Toggle(*pMagic, iPower);
    return 0;
}

// "s": entity; "s": "light", "dark" or "" by the active power.
int CurrentMagicPower(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    const CMagicComponent* pMagic = MagicOf(FindNamed(pszEntity));
    if (pMagic == nullptr) return 0;  // no magic: no result
    const int32_t iPower = pMagic->GetActivePower();
    return LuaPushResults(pState, "s", iPower == E_POWER_LIGHT ? "light" : iPower == E_POWER_DARK ? "dark" : "");
}

// "ss": entity, "weapona" or "weaponb": that secondary weapon selected unless it is already.
int ActivateSecondaryWeapon(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszWeapon = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszWeapon)) return 0;
    CEntity* pEntity = FindNamed(pszEntity);
    CPlayerAttackComponent* pAttack =
        pEntity != nullptr ? CPlayerAttackComponent::From(pEntity->GetComponentByName(Keys().m_sATTACK.CStr()))
                           : nullptr;
    if (pAttack == nullptr) return 0;  // no player attack: no weapons
    int32_t iSlot = -1;
    if (std::strcmp(pszWeapon, "weapona") == 0) iSlot = 0;
    if (std::strcmp(pszWeapon, "weaponb") == 0) iSlot = 1;
    if (iSlot < 0) return 0;  // another name selects nothing
    if (pAttack->GetActiveSecondaryWeapon() != iSlot) pAttack->StartSecondaryWeapon(iSlot);
    return 0;
}

// The pick-up distance back to -1 and the automatic recovery inverted.
int AutoRecoverEnergy(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    energy_pickup::AutoRecoverEnergy();
    return 0;
}

// "f": the pick-up distance of the energy orbs; the automatic recovery off.
int AutoPickUpEnergy(lua_State* pState) {
    float fDistance = 0.0f;
    if (!LuaReadArgs(pState, "f", &fDistance)) return 0;
    energy_pickup::AutoPickUpEnergy(fDistance);
    return 0;
}

template <bool kOn>
int SetCheckerTextures(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    base::stats::SetStat("DebugChecker", kOn ? 1.0f : 0.0f);
    return 0;
}

template <bool kOn>
int SetMipmapTextures(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    base::stats::SetStat("DebugMipmap", kOn ? 1.0f : 0.0f);
    return 0;
}

// SetFramerate("f": frames per second): the frame clock's minimum period
// becomes 1000 / fps milliseconds, truncated. No results. A rate that is not
// a finite number above 0 (in single precision) is a script error: NaN would
// leave the period as it was without a word, and 0 or less has no period.
int GameSetFramerate(lua_State* pState) {
    float fFramesPerSecond = 0.0f;
    if (!LuaReadArgs(pState, "f", &fFramesPerSecond)) return 0;
    if (!std::isfinite(fFramesPerSecond) || !(fFramesPerSecond > 0.0f))
        return luaL_error(pState, "Game.SetFramerate: %f is no frame rate (give a finite number above 0)",
                          static_cast<double>(fFramesPerSecond));
    CFrameTimer::GetInstance()->SetFramerate(fFramesPerSecond);
    return 0;
}

// The test switch inverted; its state shows on the "Ingame" stage a second later.
int Test01(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    const bool bOn = CGameManager::Get().ToggleTestSwitch();
    CallLuaFunction("Game.AddSF", "fssss", 1.0, "GUI.ShowMessage", "ss", "Ingame",
                    bOn ? "Test01 ACTIVATED" : "Test01 DEACTIVATED");
    return 0;
}

constexpr luaL_Reg kRows[] = {{"KillAllEnemies", KillAllEnemies},
                              {"SetEntityLife", SetEntityLife},
                              {"SetEntityLifePct", SetEntityLifePct},
                              {"RecoverEntityLife", RecoverEntityLife},
                              {"AddLifePctToEntity", AddLifePctToEntity},
                              {"RemoveLifePctToEntity", RemoveLifePctToEntity},
                              {"SetEntityEnergy", SetEntityEnergy},
                              {"SetEntityEnergyPct", SetEntityEnergyPct},
                              {"GiveEnergy", GiveEnergy},
                              {"GetItemAmount", GetItemAmount},
                              {"HasItem", HasItem},
                              {"SetItemAmount", SetItemAmount},
                              {"SetItem", SetItem},
                              {"ObtainMagicPower", ObtainMagicPower},
                              {"LoseMagicPower", LoseMagicPower},
                              {"IsMagicPowerAvailable", IsMagicPowerAvailable},
                              {"ActivateMagicPower", ActivateMagicPower},
                              {"DeactivateMagicPower", DeactivateMagicPower},
                              {"CurrentMagicPower", CurrentMagicPower},
                              {"ActivateSecondaryWeapon", ActivateSecondaryWeapon},
                              {"AutoRecoverEnergy", AutoRecoverEnergy},
                              {"AutoPickUpEnergy", AutoPickUpEnergy},
                              {"EnableCheckerTextures", SetCheckerTextures<true>},
                              {"DisableCheckerTextures", SetCheckerTextures<false>},
                              {"EnableMipmapTextures", SetMipmapTextures<true>},
                              {"DisableMipmapTextures", SetMipmapTextures<false>},
                              {"SetFramerate", GameSetFramerate},
                              {"Test01", Test01},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameLifeItemMagicFunctions() { return kRows; }
