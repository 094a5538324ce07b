// The "Game" library's functions on an entity's components. The entity is
// found by name and the component by key; when either is missing a function
// does nothing and answers nothing.
#include <lua.hpp>

#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "script/ScriptBinding.h"

namespace {

CComponent* FindComponent(const char* pszEntity, const char* pszKey) {
    CGameManager* pManager = &CGameManager::Get();
    CEntity* pEntity = pManager->FindEntity(ScriptText(pszEntity));
    return pEntity != nullptr ? pEntity->GetComponentByName(pszKey) : nullptr;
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

constexpr luaL_Reg kRows[] = {{"GetEntityComponentVariables", GetEntityComponentVariables}, {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameEntityComponentFunctions() { return kRows; }
