// The "Game" family of experience and progression: loading the progression
// definitions, adding experience, the floating experience labels, the
// level-up and the player's combos. The experience is the player's item
// "ITEM_PX"; levels and combos are the player attack component's.
#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/ProgressionDefinition.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/teams/TeamManager.h"
#include "script/ScriptBinding.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

namespace {

// The effects of the player restarted by a level-up.
constexpr const char* kLevelUpEffects[] = {"levelup", "leveluplight"};

const CGlobalRntStringsMng& Keys() { return *CGlobalRntStringsMng::GetInstance(); }

// The player's attack component under "ATTACK", or null without a player or player attack.
CPlayerAttackComponent* PlayerAttack() {
    CEntity* pPlayer = CGameManager::Get().GetPlayer();
    return pPlayer != nullptr ? CPlayerAttackComponent::From(pPlayer->GetComponentByName(Keys().m_sATTACK.CStr()))
                              : nullptr;
}

// The definition the player works toward.
CProgressionDefinition* CurrentDefinition(CPlayerAttackComponent* pAttack) { return pAttack->GetNextProgressionItem(); }

void AddPX(CPlayerAttackComponent* pAttack, float fAmount, const char* pszSource, CEntity* pFrom) {
    pAttack->AddPX(fAmount, pszSource, pFrom);
}

// "st": class name, variables; "b": false for a name loaded already (the first
// stays), true otherwise (also when the class makes no definition).
int LoadProgressionDef(lua_State* pState) {
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "s_", &pszClass)) return LuaPushResults(pState, "b", 0);
    ScriptCheckTableKeys(pState, 2);
    CProps variables;
    if (!LuaReadArgs(pState, "st", &pszClass, &variables)) return LuaPushResults(pState, "b", 0);
    const bool bAdded = CGameManager::Get().LoadProgressionDef(&variables, ScriptText(pszClass));
    return LuaPushResults(pState, "b", bAdded ? 1 : 0);
}

// The debug listing of the definitions writes nothing in this build.
int PrintProgressionDefs(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    return 0;
}

// "s": combo; "b": true for "" with an attack, else whether the combo is unlocked.
int HasProgressionItem(lua_State* pState) {
    const char* pszCombo = nullptr;
    if (!LuaReadArgs(pState, "s", &pszCombo)) return LuaPushResults(pState, "b", 0);
    CPlayerAttackComponent* pAttack = PlayerAttack();
    if (pAttack == nullptr) return LuaPushResults(pState, "b", 0);
    const CRntString sCombo = ScriptText(pszCombo);
    const bool bHas = pAttack->IsUnlocked(sCombo);  // an empty name counts as unlocked
    return LuaPushResults(pState, "b", bHas ? 1 : 0);
}

// "fss": amount, source, entity ("" for none); "b": whether the player has an attack.
int GameAddPX(lua_State* pState) {
    float fAmount = 0.0f;
    const char* pszSource = nullptr;
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "fss", &fAmount, &pszSource, &pszEntity)) return LuaPushResults(pState, "b", 0);
    CPlayerAttackComponent* pAttack = PlayerAttack();
    if (pAttack == nullptr) return LuaPushResults(pState, "b", 0);
    const CRntString sEntity = ScriptText(pszEntity);
    CEntity* pFrom = sEntity.IsEmpty() ? nullptr : CGameManager::Get().FindEntity(sEntity);
    AddPX(pAttack, fAmount, ScriptText(pszSource).CStr(), pFrom);
    return LuaPushResults(pState, "b", 1);
}

// "s": an enemy definition of the team manager; "b": true when its experience went to the player.
int AddBossPX(lua_State* pState) {
    const char* pszDefinition = nullptr;
    if (!LuaReadArgs(pState, "s", &pszDefinition)) return LuaPushResults(pState, "b", 0);
    const CRntString sDefinition = ScriptText(pszDefinition);
    const CTypedObject* pDefinition = CTeamManager::GetInstance()->FindEnemyDefinition(sDefinition);
    CPlayerAttackComponent* pAttack = PlayerAttack();
    if (pDefinition == nullptr || pAttack == nullptr) return LuaPushResults(pState, "b", 0);
    CallLuaFunction("guicallbacks.OnEnemyDefeated", "ss", "", sDefinition.CStr());
    const float fPX = pDefinition->GetFloatByName("m_fPX", 0.0f);
    if (!(fPX > 0.0f)) return LuaPushResults(pState, "b", 0);
    AddPX(pAttack, fPX, "boss", nullptr);
    return LuaPushResults(pState, "b", 1);
}

// "fs": amount, entity; "b": whether the entity exists. The label shows only while
// the experience information is on.
int ThrowPX(lua_State* pState) {
    float fAmount = 0.0f;
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "fs", &fAmount, &pszEntity)) return LuaPushResults(pState, "b", 0);
    CGameManager& manager = CGameManager::Get();
    const CEntity* pEntity = manager.FindEntity(ScriptText(pszEntity));
    if (pEntity == nullptr) return LuaPushResults(pState, "b", 0);
    manager.ThrowPX(fAmount, pEntity->GetPosition());
    return LuaPushResults(pState, "b", 1);
}

int EnablePXInfo(lua_State* pState) {
    bool bEnable = false;
    if (!LuaReadArgs(pState, "b", &bEnable)) return LuaPushResults(pState, "b", 0);
    CGameManager::Get().EnablePXInfo(bEnable);
    return LuaPushResults(pState, "b", 1);
}

int UnlockCombosByPX(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CPlayerAttackComponent* pAttack = PlayerAttack();
    if (pAttack != nullptr) pAttack->UnlockCombosByPX();
    return 0;
}

// Once per definition reached: the level-up effects again, life and energy refilled.
int OnLevelUp(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CGameManager& manager = CGameManager::Get();
    CEntity* pPlayer = manager.GetPlayer();
    CPlayerAttackComponent* pAttack = PlayerAttack();
    if (pAttack == nullptr) return 0;  // no player attack: no levels
    CProgressionDefinition* pDefinition = CurrentDefinition(pAttack);
    if (pDefinition == nullptr || pDefinition == manager.GetLevelUpDefinition()) return 0;
    manager.SetLevelUpDefinition(pDefinition);
    // A player without effects, life or magic skips that part.
    if (auto* pEffects = pPlayer->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS)) {
        for (const char* pszEffect : kLevelUpEffects) {
            if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(pszEffect)) pEffect->Restart();
        }
    }
    if (CLifeComponent* pLife = CLifeComponent::Of(pPlayer)) pLife->HealPct(1.0f);
    if (CMagicComponent* pMagic = CMagicComponent::Of(pPlayer)) pMagic->AddEnergy(pMagic->GetMaxEnergy());
    return 0;
}

// "t": "PX" the experience, "Level" the level + 1, "NextLevelPct" the part of the
// current definition's amount reached (0 without one, or when it requires nothing).
int GetPXStats(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CPlayerAttackComponent* pAttack = PlayerAttack();
    const CInventoryComponent* pInventory = CInventoryComponent::Of(CGameManager::Get().GetPlayer());
    if (pAttack == nullptr || pInventory == nullptr) return 0;  // no result
    const float fPX = pInventory->GetItemAmount(Keys().m_sITEM_PX);
    const int32_t iLevel = pAttack->GetLevelIndex();
    const CProgressionDefinition* pDefinition = CurrentDefinition(pAttack);
    float fNextLevel = 0.0f;
    if (pDefinition != nullptr && pDefinition->m_fPX != 0.0f)
        fNextLevel = (fPX - pDefinition->GetRunningStart()) / pDefinition->m_fPX;
    CProps stats;
    stats.SetFloat(CRntString("PX"), fPX);
    stats.SetInt(CRntString("Level"), iLevel + 1);
    stats.SetFloat(CRntString("NextLevelPct"), fNextLevel);
    return LuaPushResults(pState, "t", &stats);
}

// Each call inverts the all-unlocked flag; "b": whether the player has an attack.
int UnlockAllCombos(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    CPlayerAttackComponent* pAttack = PlayerAttack();
    if (pAttack == nullptr) return LuaPushResults(pState, "b", 0);
    pAttack->ToggleAllCombosUnlocked();
    return LuaPushResults(pState, "b", 1);
}

int UnlockNextCombo(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    CPlayerAttackComponent* pAttack = PlayerAttack();
    if (pAttack == nullptr) return LuaPushResults(pState, "b", 0);
    pAttack->UnlockNextCombo();
    return LuaPushResults(pState, "b", 1);
}

constexpr luaL_Reg kRows[] = {{"LoadProgressionDef", LoadProgressionDef},
                              {"PrintProgressionDefs", PrintProgressionDefs},
                              {"HasProgressionItem", HasProgressionItem},
                              {"AddPX", GameAddPX},
                              {"AddBossPX", AddBossPX},
                              {"ThrowPX", ThrowPX},
                              {"EnablePXInfo", EnablePXInfo},
                              {"UnlockCombosByPX", UnlockCombosByPX},
                              {"OnLevelUp", OnLevelUp},
                              {"GetPXStats", GetPXStats},
                              {"UnlockAllCombos", UnlockAllCombos},
                              {"UnlockNextCombo", UnlockNextCombo},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameProgressionFunctions() { return kRows; }
