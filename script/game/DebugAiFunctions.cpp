// The "Game" family of debugging, AI and enemy definitions: the AI blackboards
// of enemies, the team manager's definitions, attacks and weaknesses, the
// choice of an enemy to attack the player, the AI switch, the player
// statistics' averages and the debugging aids (flags, listings, FPS, metrics).
// The listings print nothing. Rows marked raw read their arguments by
// position: texts must be there (else the argument error), a bool is Lua
// truth, a number a number.
#include <cstring>

#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/components/objects/traps/ThrowerTrapWeapon.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypedObject.h"
#include "game/flow/DebugManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/teams/EnemyWeaknesses.h"
#include "game/world/teams/TeamManager.h"
#include "script/ScriptBinding.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// The seven weakness flags by their names, in their stored order.
constexpr const char* kWeaknessNames[CEnemyWeaknesses::kNumFlags] = {"bDamage_x2",    "bHard",   "bKill",  "bStun",
                                                                     "bGuardBreaker", "bDamage", "bImmune"};

CEntity* FindNamed(const char* pszEntity) { return CGameManager::Get().FindEntity(ScriptText(pszEntity)); }

CAIComponent* AIOfNamed(const char* pszEntity) {
    CEntity* pEntity = FindNamed(pszEntity);
    return pEntity != nullptr ? CAIComponent::Of(pEntity) : nullptr;
}

CTypedObject* DefinitionNamed(const char* pszDefinition) {
    return CTeamManager::GetInstance()->FindEnemyDefinition(ScriptText(pszDefinition));
}

int StartMetrics(lua_State*) {
    CGameManager::Get().SetMetricsEnabled(true);
    return 0;
}

int EndMetrics(lua_State*) {
    CGameManager::Get().SetMetricsEnabled(false);
    return 0;
}

// "i": the average of the first N samples of a list of the player statistics.
int RetrieveAverage(lua_State* pState, const CPlayerStats::TSamples& (CPlayerStats::*pfnList)() const) {
    int32_t iCount = 0;
    if (!LuaReadArgs(pState, "i", &iCount)) return 0;
    const float fAverage = CPlayerStats::GetAverage((CPlayerStats::GetInstance()->*pfnList)(), iCount);
    return LuaPushResults(pState, "f", static_cast<double>(fAverage));
}

int RetrievePlayerOnAir(lua_State* pState) { return RetrieveAverage(pState, &CPlayerStats::GetOnAirSamples); }
int RetrievePlayerBlocking(lua_State* pState) { return RetrieveAverage(pState, &CPlayerStats::GetBlockSamples); }
int RetrievePlayerDodging(lua_State* pState) { return RetrieveAverage(pState, &CPlayerStats::GetDodgeSamples); }

int IsDebugFlagActive(lua_State* pState) {
    const char* pszFlag = nullptr;
    if (!LuaReadArgs(pState, "s", &pszFlag)) return 0;
    return LuaPushResults(pState, "b", 0);
}

// Arguments that do not read toggle the debug manager's flag and answer nothing.
int Debug(lua_State* pState) {
    const char* pszText = nullptr;
    if (!LuaReadArgs(pState, "s", &pszText)) {
        CDebugManager::GetInstance()->ToggleDebugFlag();
        return 0;
    }
    return LuaPushResults(pState, "b", 0);
}

int ShowFPS(lua_State*) {
    CGameManager::Get().SetShowFPS(true);
    return 0;
}

int HideFPS(lua_State*) {
    CGameManager::Get().SetShowFPS(false);
    return 0;
}

int ToggleFPS(lua_State*) {
    CGameManager& manager = CGameManager::Get();
    manager.SetShowFPS(!manager.IsShowFPS());
    return 0;
}

int PrintTypes(lua_State*) {
    CTeamManager::PrintTypes();
    return 0;
}

int EnableAI(lua_State*) {
    CGameManager::Get().SetAIEnabled(true);
    return 0;
}

int DisableAI(lua_State*) {
    CGameManager::Get().SetAIEnabled(false);
    return 0;
}

int ForceDistributeAttackers(lua_State*) {
    CTeamManager::GetInstance()->DistributeAttackers();
    return 0;
}

int AddRandomSpawneableCharClass(lua_State* pState) {
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "s", &pszClass)) return 0;
    CGameManager::Get().AddRandomSpawneableCharClass(ScriptText(pszClass));
    return 0;
}

int ResetRandomSpawneableCharClasses(lua_State*) {
    CGameManager::Get().ResetRandomSpawneableCharClasses();
    return 0;
}

// The AI blackboard's section (made when missing) of the named entity; null without
// the entity, its AI component or memory.
CBlackboard::CSection* AISection(const char* pszEntity, const char* pszSection) {
    CAIComponent* pAI = AIOfNamed(pszEntity);
    if (pAI == nullptr) return nullptr;  // no such entity or no AI: nothing
    CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(ScriptText(pszSection));
    return pSection != nullptr && pSection->GetProps() != nullptr ? pSection : nullptr;
}

// Writes the value unless the key holds another letter.
void WriteAIValue(const char* pszEntity, const char* pszSection, const char* pszKey, char cLetter, bool bValue,
                  double dValue, const char* pszValue) {
    CBlackboard::CSection* pSection = AISection(pszEntity, pszSection);
    if (pSection == nullptr) return;
    const CRntString sKey = ScriptText(pszKey);
    const int32_t iStored = pSection->GetProps()->GetType(sKey);
    if (iStored != CProps::kNoType && iStored != cLetter) return;  // kept as its own letter
    switch (cLetter) {
        case 'b': pSection->SetBool(sKey, bValue); break;
        case 'f': pSection->SetFloat(sKey, static_cast<float>(dValue)); break;
        case 'i': pSection->SetInt(sKey, LuaTruncToInt(static_cast<double>(static_cast<float>(dValue)))); break;
        case 's': pSection->SetString(sKey, pszValue); break;
        default: break;
    }
}

// Raw: entity, section, key, type letter, value.
int SetAIBlcProp(lua_State* pState) {
    const char* pszEntity = luaL_checkstring(pState, 1);
    const char* pszSection = luaL_checkstring(pState, 2);
    const char* pszKey = luaL_checkstring(pState, 3);
    size_t uLetters = 0;
    const char* pszLetter = luaL_checklstring(pState, 4, &uLetters);
    if (uLetters != 1) return 0;  // one letter only
    const char cLetter = pszLetter[0];
    const char* pszValue = cLetter == 's' ? luaL_checkstring(pState, 5) : nullptr;
    const bool bValue = lua_toboolean(pState, 5) != 0;
    const double dValue = lua_tonumber(pState, 5);
    WriteAIValue(pszEntity, pszSection, pszKey, cLetter, bValue, dValue, pszValue);
    return 0;
}

// Raw: entity, section, key; the value by its stored letter, nothing for a missing key.
int GetAIBlcProp(lua_State* pState) {
    const char* pszEntity = luaL_checkstring(pState, 1);
    const char* pszSection = luaL_checkstring(pState, 2);
    const char* pszKey = luaL_checkstring(pState, 3);
    CBlackboard::CSection* pSection = AISection(pszEntity, pszSection);
    if (pSection == nullptr) return 0;
    const CRntString sKey = ScriptText(pszKey);
    switch (pSection->GetProps()->GetType(sKey)) {
        case 'b': {
            bool bValue = false;
            pSection->GetBool(sKey, bValue);
            return LuaPushResults(pState, "b", bValue ? 1 : 0);
        }
        case 'f': {
            float fValue = 0.0f;
            pSection->GetFloat(sKey, fValue);
            return LuaPushResults(pState, "f", static_cast<double>(fValue));
        }
        case 'i': {
            int32_t iValue = 0;
            pSection->GetInt(sKey, iValue);
            return LuaPushResults(pState, "i", iValue);
        }
        case 's': {
            CRntString sValue("");
            pSection->GetString(sKey, sValue);
            return LuaPushResults(pState, "s", sValue.CStr());
        }
        default: return 0;  // no such key
    }
}

// "ss": definition name, class name.
int LoadEnemyDef(lua_State* pState) {
    const char* pszName = nullptr;
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszName, &pszClass)) return LuaPushResults(pState, "b", 0);
    const bool bLoaded = CTeamManager::GetInstance()->GetEnemyDefinition(ScriptText(pszClass), ScriptText(pszName));
    return LuaPushResults(pState, "b", bLoaded ? 1 : 0);
}

// Raw: definition, variable, value.
int SetEnemyDefValue(lua_State* pState) {
    const char* pszDefinition = luaL_checkstring(pState, 1);
    const char* pszVariable = luaL_checkstring(pState, 2);
    CTypedObject* pDefinition = DefinitionNamed(pszDefinition);
    const bool bSet = pDefinition != nullptr && CTypedObject::SetVariableFromLua(3, pState, pDefinition, pszVariable);
    return LuaPushResults(pState, "b", bSet ? 1 : 0);
}

// Raw: definition, attack, variable, value.
int SetAttackValue(lua_State* pState) {
    const char* pszDefinition = luaL_checkstring(pState, 1);
    const char* pszAttack = luaL_checkstring(pState, 2);
    const char* pszVariable = luaL_checkstring(pState, 3);
    CTypedObject* pDefinition = DefinitionNamed(pszDefinition);
    const CEnemyDefinition* pEnemy = CEnemyDefinition::From(pDefinition);
    CTypedObject* pAttack = pEnemy != nullptr ? pEnemy->FindAttack(CRntString(pszAttack)) : nullptr;
    const bool bSet = pAttack != nullptr && CTypedObject::SetVariableFromLua(4, pState, pAttack, pszVariable);
    return LuaPushResults(pState, "b", bSet ? 1 : 0);
}

// The weapon object of the named entity's thrower trap, or null.
CTypedObject* ThrowerTrapWeaponOf(const char* pszEntity) {
    CEntity* pEntity = FindNamed(pszEntity);
    auto* pTrap = pEntity != nullptr
                      ? pEntity->GetComponent<CThrowerTrapComponent>(CRntString(CThrowerTrapComponent::kKey))
                      : nullptr;
    return pTrap != nullptr ? pTrap->GetWeapon() : nullptr;
}

// Raw: entity, variable, value.
int SetThrowerTrapWeaponValue(lua_State* pState) {
    const char* pszEntity = luaL_checkstring(pState, 1);
    const char* pszVariable = luaL_checkstring(pState, 2);
    if (CTypedObject* pWeapon = ThrowerTrapWeaponOf(pszEntity))
        CTypedObject::SetVariableFromLua(3, pState, pWeapon, pszVariable);
    return 0;
}

// "ss": enemy, weapon use; the seven flags by name, nothing for a pair not known.
int GetWeaknesses(lua_State* pState) {
    const char* pszEnemy = nullptr;
    const char* pszUse = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEnemy, &pszUse)) return 0;
    const uint8_t* pFlags = CTeamManager::GetInstance()->GetWeaknesses(CStrId(pszEnemy), pszUse);
    if (pFlags == nullptr) return 0;  // not known: no result
    CProps table;
    for (int32_t i = 0; i < CEnemyWeaknesses::kNumFlags; ++i)
        table.SetBool(CRntString(kWeaknessNames[i]), pFlags[i] != 0);
    return LuaPushResults(pState, "t", &table);
}

// "sst": enemy, weapon use, the flags by name (a flag missing or not a bool is false).
int LoadEnemyWeaknesses(lua_State* pState) {
    const char* pszEnemy = nullptr;
    const char* pszUse = nullptr;
    CProps table;
    if (!LuaReadArgs(pState, "sst", &pszEnemy, &pszUse, &table)) return LuaPushResults(pState, "b", 0);
    uint8_t aFlags[CEnemyWeaknesses::kNumFlags] = {};
    for (int32_t i = 0; i < CEnemyWeaknesses::kNumFlags; ++i) {
        const CRntString sName(kWeaknessNames[i]);
        bool bValue = false;
        if (table.GetType(sName) == 'b') table.GetBool(sName, bValue, false);
        aFlags[i] = bValue ? 1 : 0;
    }
    CTeamManager::GetInstance()->LoadEnemyWeaknesses(CStrId(pszEnemy), pszUse, aFlags);
    return LuaPushResults(pState, "b", 1);
}

// "sffbb": entity, minimum and maximum distance, on screen, not while the player rises.
int SatisfiesConditionsToAttackPlayer(lua_State* pState) {
    const char* pszEntity = nullptr;
    float fMin = 0.0f;
    float fMax = 0.0f;
    bool bOnScreen = false;
    bool bOnGround = false;
    if (!LuaReadArgs(pState, "sffbb", &pszEntity, &fMin, &fMax, &bOnScreen, &bOnGround))
        return LuaPushResults(pState, "b", 0);
    CEntity* pEntity = FindNamed(pszEntity);
    const bool bSatisfies = pEntity != nullptr && CTeamManager::GetInstance()->SatisfiesConditionsToAttackPlayer(
                                                      pEntity, fMin, fMax, bOnScreen, bOnGround);
    return LuaPushResults(pState, "b", bSatisfies ? 1 : 0);
}

// "ffbbs": minimum and maximum distance, on screen, not while the player rises, excluded class.
int FindBestCandidateToAttackPlayer(lua_State* pState) {
    float fMin = 0.0f;
    float fMax = 0.0f;
    bool bOnScreen = false;
    bool bOnGround = false;
    const char* pszExcluded = nullptr;
    if (!LuaReadArgs(pState, "ffbbs", &fMin, &fMax, &bOnScreen, &bOnGround, &pszExcluded)) return 0;
    const CEntity* pBest = CTeamManager::GetInstance()->FindBestCandidateToAttackPlayer(
        fMin, fMax, bOnScreen, bOnGround, ScriptText(pszExcluded));
    return LuaPushResults(pState, "s", pBest != nullptr ? pBest->GetName().CStr() : "");
}

constexpr luaL_Reg kRows[] = {
    {"StartMetrics", &StartMetrics},
    {"EndMetrics", &EndMetrics},
    {"RetrievePlayerOnAir", &RetrievePlayerOnAir},
    {"RetrievePlayerBlocking", &RetrievePlayerBlocking},
    {"RetrievePlayerDodging", &RetrievePlayerDodging},
    {"IsDebugFlagActive", &IsDebugFlagActive},
    {"Debug", &Debug},
    {"ShowFPS", &ShowFPS},
    {"HideFPS", &HideFPS},
    {"ToggleFPS", &ToggleFPS},
    // The debug manager and the listings show nothing.
    {"DebugHelp", &ScriptNoOp},
    {"DebugEvents", &ScriptNoOp},
    {"PrintAnims", &ScriptNoOp},
    {"PrintTypes", &PrintTypes},
    {"PrintEnemyDefs", &ScriptNoOp},
    {"PrintAttacks", &ScriptNoOp},
    {"PrintEnemyDefVars", &ScriptNoOp},
    {"PrintAttackVars", &ScriptNoOp},
    {"EnableAI", &EnableAI},
    {"DisableAI", &DisableAI},
    {"ForceDistributeAttackers", &ForceDistributeAttackers},
    {"AddRandomSpawneableCharClass", &AddRandomSpawneableCharClass},
    {"ResetRandomSpawneableCharClasses", &ResetRandomSpawneableCharClasses},
    {"SetAIBlcProp", &SetAIBlcProp},
    {"GetAIBlcProp", &GetAIBlcProp},
    {"LoadEnemyDef", &LoadEnemyDef},
    {"SetEnemyDefValue", &SetEnemyDefValue},
    {"SetAttackValue", &SetAttackValue},
    {"SetThrowerTrapWeaponValue", &SetThrowerTrapWeaponValue},
    {"GetWeaknesses", &GetWeaknesses},
    {"LoadEnemyWeaknesses", &LoadEnemyWeaknesses},
    {"SatisfiesConditionsToAttackPlayer", &SatisfiesConditionsToAttackPlayer},
    {"FindBestCandidateToAttackPlayer", &FindBestCandidateToAttackPlayer},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* GetGameDebugAiFunctions() { return kRows; }
