// The "Game" library's functions on an entity's components: asking for them,
// switching them, sending them messages with typed parameters, driving the
// live entities of a spawn group and setting an action at a point of its
// timeline. The entity is found by name and the component by key; when either
// is missing a function does nothing and answers nothing.
#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaArgsPack.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/ScriptVector.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "script/ScriptBinding.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

namespace {

// Frames per second of the actions' timelines.
constexpr float kActionFramesPerSecond = 30.0f;

const CGlobalRntStringsMng& Keys() { return *CGlobalRntStringsMng::GetInstance(); }

// The entity of that name, or null. Its own frame holds the copied name, so a
// caller that may raise afterwards owns nothing.
CEntity* FindNamed(const char* pszEntity) { return CGameManager::Get().FindEntity(ScriptText(pszEntity)); }

CComponent* FindComponent(const char* pszEntity, const char* pszKey) {
    CEntity* pEntity = FindNamed(pszEntity);
    return pEntity != nullptr ? pEntity->GetComponentByName(pszKey) : nullptr;
}

// The spawn group of the named entity ("SPAWNGROUP" of its class), or null.
CSpawnGroupComponent* FindSpawnGroup(const char* pszEntity) { return CSpawnGroupComponent::Of(FindNamed(pszEntity)); }

// Checks the parameters from argument 6 on against the letters as the stream
// writer reads them, raising its argument errors; a caller checks before it
// builds anything, since an error unwinds without destructors.
void CheckMessageParams(lua_State* pState, const char* pszLetters) {
    int iArg = 6;
    bool bOptional = false;
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        if (*p == '|') {
            bOptional = true;
            continue;
        }
        if (bOptional && lua_isnone(pState, iArg)) return;
        switch (*p) {
            case 's': luaL_checklstring(pState, iArg, nullptr); break;
            case 'i': LuaCheckInteger(pState, iArg); break;
            case 'd':
            case 'f': luaL_checknumber(pState, iArg); break;
            case 'b': LuaCheckBoolean(pState, iArg); break;
            case 'v': LuaCheckVector(pState, iArg); break;
            case '_': break;
            default: return;  // the writer stops here too
        }
        ++iArg;
    }
}

// Builds the message, writes the checked parameters and delivers it.
void DeliverMessage(lua_State* pState, CEntity& entity, const char* pszKey, const char* pszName, bool bSet,
                    const char* pszLetters) {
    SComponentMessage message(ScriptText(pszKey), ScriptText(pszName), bSet ? E_MESSAGE_SET : E_MESSAGE_QUERY);
    // An unknown letter ends the writing; what was written goes out.
    LuaArgsToStream(pState, pszLetters, message.m_Parameters);
    message.m_Parameters.Seek(0, 0);
    entity.SendMessage(message);
}

// "ss": entity, component key; "b": whether a component is under the key.
int HasEntityComponent(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszKey = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszKey)) return 0;
    CEntity* pEntity = FindNamed(pszEntity);
    if (pEntity == nullptr) return 0;  // no such entity: no result
    return LuaPushResults(pState, "b", pEntity->GetComponentByName(pszKey) != nullptr ? 1 : 0);
}

// "s": entity; "t": each component's key with its "Enabled" flag.
int GetEntityComponents(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    CEntity* pEntity = FindNamed(pszEntity);
    if (pEntity == nullptr) return 0;  // no such entity: no result
    CProps components;
    for (const CComponent* pComponent : pEntity->GetComponents())
        components.SetBool(pComponent->GetKey(), pComponent->IsEnabled());
    return LuaPushResults(pState, "t", &components);
}

// "ss": entity, component key; "t": every registered b, f, i and s variable of
// the component with its value, under its name without "m_".
int GetEntityComponentVariables(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszKey = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszKey)) return 0;
    CComponent* pComponent = FindComponent(pszEntity, pszKey);
    if (pComponent == nullptr) return 0;  // no such component: no result
    CProps values;
    pComponent->DumpVariables(values);
    return LuaPushResults(pState, "t", &values);
}

template <bool kEnable>
int SwitchEntityComponent(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszKey = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszEntity, &pszKey)) return 0;
    if (CComponent* pComponent = FindComponent(pszEntity, pszKey)) pComponent->SetEnabled(kEnable);
    return 0;
}

// "sssbs" and the parameters: entity, target key ("" every component), name,
// direction (true set, false query), the parameters' letters. The answers of a
// query stay in the message.
int SendMsgToEntity(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszKey = nullptr;
    const char* pszName = nullptr;
    bool bSet = false;
    const char* pszLetters = nullptr;
    if (!LuaReadArgsEx(pState, "sssbs", 0, true, &pszEntity, &pszKey, &pszName, &bSet, &pszLetters)) return 0;
    CEntity* pEntity = FindNamed(pszEntity);
    if (pEntity == nullptr) return 0;  // no such entity: nothing sent
    CheckMessageParams(pState, pszLetters);
    DeliverMessage(pState, *pEntity, pszKey, pszName, bSet, pszLetters);
    return 0;
}

// "s": spawn-group entity; "t": each live spawned entity's name with its class name.
int GetSpawnGroupEntities(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    CSpawnGroupComponent* pGroup = FindSpawnGroup(pszEntity);
    if (pGroup == nullptr) return 0;  // no spawn group: no result
    CSpawnGroupComponent::TEntityList spawned;
    pGroup->GetSpawnedEntities(spawned);
    CProps entities;
    for (const CEntity* pEntity : spawned) {
        const CRntString* pClass = pEntity->GetCharClassName();
        entities.SetString(pEntity->GetName(), pClass != nullptr ? pClass->CStr() : "");
    }
    return LuaPushResults(pState, "t", &entities);
}

// "s": spawn-group entity; the live spawned enemies (faction 4) are killed.
int KillSpawnGroupEnemies(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    if (CSpawnGroupComponent* pGroup = FindSpawnGroup(pszEntity)) pGroup->KillSpawnedEnemies();
    return 0;
}

int DeleteSpawnGroupEntities(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    if (CSpawnGroupComponent* pGroup = FindSpawnGroup(pszEntity)) pGroup->DeleteSpawnedEntities();
    return 0;
}

int SetMaxToGenerateCountingWholeScenario(lua_State* pState) {
    const char* pszEntity = nullptr;
    int32_t iCount = 0;
    if (!LuaReadArgs(pState, "si", &pszEntity, &iCount)) return 0;
    if (CSpawnGroupComponent* pGroup = FindSpawnGroup(pszEntity)) pGroup->SetMaxToGenerateCountingWholeScenario(iCount);
    return 0;
}

// "s": entity. The debug listing of its actions writes nothing in this build.
int PopulateAnimations(lua_State* pState) {
    const char* pszEntity = nullptr;
    if (!LuaReadArgs(pState, "s", &pszEntity)) return 0;
    return 0;
}

// "ssf": entity, action, position in [0, 1] of the action's timeline. The action
// is requested (not forced); once it plays, a position above 0 moves it to that point.
int SetEntityAction(lua_State* pState) {
    const char* pszEntity = nullptr;
    const char* pszAction = nullptr;
    float fPosition = 0.0f;
    if (!LuaReadArgs(pState, "ssf", &pszEntity, &pszAction, &fPosition)) return 0;
    CEntity* pEntity = FindNamed(pszEntity);
    if (pEntity == nullptr) return 0;  // no such entity: nothing to play
    auto* pAnimation = pEntity->GetComponent<CAnimationComponent>(Keys().m_sANIMATION);
    if (pAnimation == nullptr) return 0;  // not animated
    const CRntString sAction = ScriptText(pszAction);
    const CAction* pAction = pAnimation->GetAction(sAction);
    if (pAction == nullptr) return 0;  // no such action
    pAnimation->SetAction(sAction, false, false, false);
    // A refused request leaves the time of the action that plays alone.
    if (pAnimation->GetCurrentAction() != pAction && !pAnimation->IsCurrentAction(sAction)) return 0;
    if (!(fPosition > 0.0f)) return 0;
    if (fPosition > 1.0f) fPosition = 1.0f;
    const float fLastFrame = static_cast<float>(GetActionLastFrame(pAction));
    pAnimation->SetActionTime(fLastFrame * fPosition / kActionFramesPerSecond, false);
    return 0;
}

constexpr luaL_Reg kRows[] = {{"HasEntityComponent", HasEntityComponent},
                              {"GetEntityComponents", GetEntityComponents},
                              {"GetEntityComponentVariables", GetEntityComponentVariables},
                              {"EnableEntityComponent", SwitchEntityComponent<true>},
                              {"DisableEntityComponent", SwitchEntityComponent<false>},
                              {"SendMsgToEntity", SendMsgToEntity},
                              {"GetSpawnGroupEntities", GetSpawnGroupEntities},
                              {"KillSpawnGroupEnemies", KillSpawnGroupEnemies},
                              {"DeleteSpawnGroupEntities", DeleteSpawnGroupEntities},
                              {"SetMaxToGenerateCountingWholeScenario", SetMaxToGenerateCountingWholeScenario},
                              {"PopulateAnimations", PopulateAnimations},
                              {"SetEntityAction", SetEntityAction},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameComponentFunctions() { return kRows; }
