// The "Game" library's functions on a scenario's logic objects: trigger
// volumes, usable smart objects, whip grip points, spawn groups and spawn
// points, and an entity of a character class made at another entity's place.
// A row on one entity finds it by name and its component by key with a class
// check; when either is missing it does nothing and answers nothing.
#include <lua.hpp>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "script/ScriptBinding.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntList;
using base::global::CRntString;

namespace {

// The base name of the entities SpawnCharClass makes.
constexpr const char* kSpawnedBaseName = "prueba";

const CGlobalRntStringsMng& Keys() { return *CGlobalRntStringsMng::GetInstance(); }

CEntity* FindNamed(const char* pszEntity) { return CGameManager::Get().FindEntity(ScriptText(pszEntity)); }

// The typed component lookups of the family, by the component's key.
CComponent* TriggerOf(const CEntity& entity) { return entity.GetComponent<CTriggerComponent>(Keys().m_sTRIGGER); }
CComponent* SmartObjectOf(const CEntity& entity) { return entity.GetSmartObjectComponent(Keys().m_sSMARTOBJECT); }
CComponent* GripPointOf(const CEntity& entity) { return entity.GetGripPointComponent(Keys().m_sGRIP); }
CComponent* SpawnGroupOf(const CEntity& entity) { return entity.GetSpawnGroupComponentByKey(); }
CComponent* SpawnPointOf(const CEntity& entity) { return entity.GetSpawnPointComponentByKey(); }

using TLookup = CComponent* (*)(const CEntity&);

// The family's shape: argument 1 names the entity, the lookup finds its component.
template <TLookup kLookup>
CComponent* FindFirst(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return nullptr;
    CEntity* pEntity = FindNamed(pszEntity);
    return pEntity != nullptr ? kLookup(*pEntity) : nullptr;
}

// A row that switches the component of argument 1.
template <TLookup kLookup, bool kEnable>
int SwitchComponent(lua_State* pState) {
    if (CComponent* pComponent = FindFirst<kLookup>(pState)) pComponent->SetEnabled(kEnable);
    return 0;
}

CTriggerComponent* AsTrigger(CComponent* pComponent) { return static_cast<CTriggerComponent*>(pComponent); }

// "b": every checkpoint trigger of the current scenario switched.
int SetCheckpointTriggersEnabled(lua_State* pState) {
    bool bEnable = false;
    if (!LuaReadArgs(pState, "b", &bEnable)) return 0;
    CScenario* pScenario = CGameManager::Get().GetScenario();
    if (pScenario == nullptr) return 0;  // no scenario: no checkpoints
    for (CEntity* pEntity : pScenario->GetCheckpointTriggers()) {
        if (CComponent* pTrigger = TriggerOf(*pEntity)) pTrigger->SetEnabled(bEnable);
    }
    return 0;
}

// "ss": trigger entity, entity name; "b": whether the name is inside. A missing
// trigger answers nothing (not the name given).
int IsEntityInsideTrigger(lua_State* pState) {
    const char* pszTrigger = nullptr;
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszTrigger, &pszEntity)) return 0;
    CEntity* pEntity = FindNamed(pszTrigger);
    CComponent* pTrigger = pEntity != nullptr ? TriggerOf(*pEntity) : nullptr;
    if (pTrigger == nullptr) return 0;  // no trigger: no result
    const bool bInside = AsTrigger(pTrigger)->GetInside().FindList(ScriptText(pszEntity)) != nullptr;
    return LuaPushResults(pState, "b", bInside ? 1 : 0);
}

// "s": trigger entity; "t": each entity inside that still exists, its name with its class name.
int GetEntitiesInsideTrigger(lua_State* pState) {
    CComponent* pTrigger = FindFirst<TriggerOf>(pState);
    if (pTrigger == nullptr) return 0;  // no trigger: no result
    CGameManager& manager = CGameManager::Get();
    CProps inside;
    for (auto* pElement = AsTrigger(pTrigger)->GetInside().GetHead(); pElement != nullptr;
         pElement = pElement->GetNext()) {
        const CEntity* pEntity = manager.FindEntity(pElement->GetKey());
        if (pEntity == nullptr) continue;  // gone since it entered
        const CRntString* pClass = pEntity->GetCharClassName();
        inside.SetString(pEntity->GetName(), pClass != nullptr ? pClass->CStr() : "");
    }
    return LuaPushResults(pState, "t", &inside);
}

// "s": the smart object disabled by its own rule (a persistent one remembers it).
int DisableSmartObject(lua_State* pState) {
    // An entity without a smart object has nothing to disable.
    if (CSmartObjectComponent* pSmartObject = CSmartObjectComponent::From(FindFirst<SmartObjectOf>(pState)))
        pSmartObject->Disable();
    return 0;
}

// Every component of every grip-point entity of the current scenario switched;
// enabling leaves out the components switched by hand.
template <bool kEnable>
int SwitchAllGripPoints(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    CScenario* pScenario = CGameManager::Get().GetScenario();
    if (pScenario == nullptr) return 0;  // no scenario: no grip points
    for (CEntity* pEntity : pScenario->GetGripPoints()) {
        for (CComponent* pComponent : pEntity->GetComponents()) {
            if (kEnable && pComponent->IsEnabledManually()) continue;
            pComponent->SetEnabled(kEnable);
        }
    }
    return 0;
}

// "s": spawn-group entity; "t": each spawn-point entity's name with the class it spawns.
int GetSpawnGroupSpawnPointsInfo(lua_State* pState) {
    CSpawnGroupComponent* pGroup = static_cast<CSpawnGroupComponent*>(FindFirst<SpawnGroupOf>(pState));
    if (pGroup == nullptr) return 0;  // no spawn group: no result
    CSpawnGroupComponent::TEntityList points;
    pGroup->GetSpawnPoints(points);
    CProps info;
    for (const CEntity* pPoint : points) {
        const CSpawnPointComponent* pSpawnPoint = CSpawnPointComponent::Of(pPoint);
        info.SetString(pPoint->GetName(), pSpawnPoint != nullptr ? pSpawnPoint->GetCharClass().CStr() : "");
    }
    return LuaPushResults(pState, "t", &info);
}

// "s": spawn-group entity; "t": the names of the entities its first step made, each
// under its own name (empty when the group was enabled already).
int EnableSpawnGroup(lua_State* pState) {
    CSpawnGroupComponent* pGroup = static_cast<CSpawnGroupComponent*>(FindFirst<SpawnGroupOf>(pState));
    if (pGroup == nullptr) return 0;  // no spawn group: no result
    CRntList<CRntString> created;
    pGroup->Enable(created);
    CProps names;
    for (const CRntString& sName : created) names.SetString(sName, sName.CStr());
    return LuaPushResults(pState, "t", &names);
}

int DisableSpawnGroup(lua_State* pState) {
    CSpawnGroupComponent* pGroup = static_cast<CSpawnGroupComponent*>(FindFirst<SpawnGroupOf>(pState));
    if (pGroup == nullptr) return 0;  // no spawn group
    if (pGroup->IsActive()) pGroup->Disable();
    return 0;
}

// Only a generator has its counters reset.
int ResetSpawnGroup(lua_State* pState) {
    CSpawnGroupComponent* pGroup = static_cast<CSpawnGroupComponent*>(FindFirst<SpawnGroupOf>(pState));
    if (pGroup == nullptr) return 0;  // no spawn group
    pGroup->Reset();
    return 0;
}

// "s": spawn-point entity; "s": the name of the entity it made (nil for none).
int SpawnEntity(lua_State* pState) {
    CSpawnPointComponent* pPoint = static_cast<CSpawnPointComponent*>(FindFirst<SpawnPointOf>(pState));
    if (pPoint == nullptr) return 0;  // no spawn point: no result
    const CRntString sName = pPoint->SpawnEntity();
    return LuaPushResults(pState, "s", sName.IsEmpty() ? nullptr : sName.CStr());
}

// "sss": character class, place entity, action. A new entity of the class (base
// name "prueba", made unique) plays the action (forced) at the place entity's
// position and direction, and joins the current scenario.
int SpawnCharClass(lua_State* pState) {
    const char* pszClass = nullptr;
    const char* pszPlace = nullptr;
    const char* pszAction = nullptr;
    if (!LuaReadArgs(pState, "sss", &pszClass, &pszPlace, &pszAction)) return 0;
    CGameManager& manager = CGameManager::Get();
    const CEntity* pPlace = manager.FindEntity(ScriptText(pszPlace));
    if (pPlace == nullptr) return 0;  // no place: nothing made
    const CRntString sName = manager.MakeUniqueEntityName(kSpawnedBaseName);
    CEntity* pEntity =
        CCharClassManager::GetInstance()->CreateEntity(ScriptText(pszClass), sName, true, true, true, false);
    if (pEntity == nullptr) return 0;  // no such class, or no entity left
    SComponentMessage message(Keys().m_sANIMATION, Keys().m_sSetAction, E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("sb", pszAction, 1);
    message.m_Parameters.Seek(0, 0);
    pEntity->SendMessage(message);
    pEntity->SetPosition(false, pPlace->GetPosition());
    pEntity->SetDirection(pPlace->GetDirection());
    if (CScenario* pScenario = manager.GetScenario()) pScenario->AddEntity(pEntity);
    return 0;
}

constexpr luaL_Reg kRows[] = {{"EnableTrigger", SwitchComponent<TriggerOf, true>},
                              {"DisableTrigger", SwitchComponent<TriggerOf, false>},
                              {"SetCheckpointTriggersEnabled", SetCheckpointTriggersEnabled},
                              {"IsEntityInsideTrigger", IsEntityInsideTrigger},
                              {"GetEntitiesInsideTrigger", GetEntitiesInsideTrigger},
                              {"EnableSmartObject", SwitchComponent<SmartObjectOf, true>},
                              {"DisableSmartObject", DisableSmartObject},
                              {"ForceDisableSmartObject", SwitchComponent<SmartObjectOf, false>},
                              {"EnableGripPoint", SwitchComponent<GripPointOf, true>},
                              {"DisableGripPoint", SwitchComponent<GripPointOf, false>},
                              {"EnableAllGripPoints", SwitchAllGripPoints<true>},
                              {"DisableAllGripPoints", SwitchAllGripPoints<false>},
                              {"GetSpawnGroupSpawnPointsInfo", GetSpawnGroupSpawnPointsInfo},
                              {"EnableSpawnGroup", EnableSpawnGroup},
                              {"DisableSpawnGroup", DisableSpawnGroup},
                              {"ResetSpawnGroup", ResetSpawnGroup},
                              {"SpawnEntity", SpawnEntity},
                              {"SpawnCharClass", SpawnCharClass},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameTriggerSpawnFunctions() { return kRows; }
