// The entity script type: handles, their metamethods and the method call.
// Lua errors unwind by longjmp, so every error below is raised from a frame
// that owns no object with a destructor.
#include "script/types/EntityScriptType.h"

#include <cstring>

#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgsPack.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/script/ScriptVector.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "script/types/LuaEntity.h"

using base::global::CRntString;

namespace {

constexpr const char kNotFound[] = "Entity '%s' not found";
constexpr const char kDeleted[] = "Entity has been deleted!";
constexpr const char kNoProperty[] = "Property '%s' not found for assigned type";
constexpr const char kInvalidUserType[] = "Invalid user type assignment";
constexpr const char kUnknownType[] = "Unknown type";

// The live entity of the handle at the index; a dead one raises.
CEntity* LiveEntity(lua_State* pState, int iIndex) {
    // Two kinds of error can leave here: CheckEntityTarget raises for a value of the wrong type,
    // this function for a handle whose entity is gone. Callers can therefore use the result
    // without a null test.
    CEntity* pEntity = CheckEntityTarget(pState, iIndex);
    if (pEntity == nullptr) luaL_error(pState, kDeleted);
    return pEntity;
}

// The method call: the name is the closure's upvalue.
int EntityMethod(lua_State* pState) {
    const char* pszName = lua_tostring(pState, lua_upvalueindex(1));
    // LiveEntity is not used here, so a method value kept from before the entity's death returns
    // nothing when called. Written as ent:Move(), the same call raises earlier, while EntityIndex
    // reads the name.
    CEntity* pEntity = CheckEntityTarget(pState, 1);
    if (pEntity == nullptr || pszName == nullptr) return 0;  // a dead handle or no method name: no result
    SScriptCallArgs* pArgs = LuaArgsToCallArgs(pState);
    // A call whose arguments do not fit the record is refused: without a
    // record the entity would only answer whether the method exists.
    if (pArgs == nullptr) return 0;
    // The name, the record and the state go to the entity, whose result is the number of values
    // left on the stack for the script. The record belongs to this function and is freed once the
    // call returns.
    const int iResults = pEntity->CallMethod(pszName, pArgs, pState);
    base::mem::Delete(pArgs);
    return iResults;
}

// A text property into the stack; false when the entity has none of that name.
bool PushStringProperty(lua_State* pState, CEntity* pEntity, const char* pszKey) {
    CRntString sValue("");
    // The last argument of the Access calls picks the direction: false reads into the variable,
    // true writes from it. On a failed read nothing is pushed, so EntityIndex can go on to its
    // next attempt.
    if (!pEntity->AccessStringProperty(pszKey, &sValue, false)) return false;
    lua_pushstring(pState, sValue.CStr());
    return true;
}

// The entity is not asked for a property's type; each accessor is tried in turn: vector, bool,
// float, text, then method. The first that accepts the name decides, so this order matters if a
// name is known to more than one.
int EntityIndex(lua_State* pState) {
    CEntity* pEntity = LiveEntity(pState, 1);
    const char* pszKey = luaL_checkstring(pState, 2);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (pEntity->AccessVectorProperty(pszKey, &x, &y, &z, false)) {
        base::math::CVector3D* pVector = LuaNewVector(pState);
        pVector->x = x;
        pVector->y = y;
        pVector->z = z;
        return 1;
    }
    bool bValue = false;
    if (pEntity->AccessBoolProperty(pszKey, &bValue, false)) {
        lua_pushboolean(pState, bValue ? 1 : 0);
        return 1;
    }
    float fValue = 0.0f;
    if (pEntity->AccessFloatProperty(pszKey, &fValue, false)) {
        lua_pushnumber(pState, fValue);
        return 1;
    }
    // The text case has its own function so that its string is destroyed there and does not share
    // this frame with the calls that can raise.
    if (PushStringProperty(pState, pEntity, pszKey)) return 1;
    // A null record only asks whether the method exists. The closure pushed below carries the
    // name, and EntityMethod makes the real call with the script's arguments.
    if (pEntity->CallMethod(pszKey, nullptr, pState) != 0) {
        lua_pushstring(pState, pszKey);
        lua_pushcclosure(pState, EntityMethod, 1);
        return 1;
    }
    // An unknown name reads as nil, so scripts can probe for a property; assigning to an unknown
    // name raises instead.
    lua_pushnil(pState);
    return 1;
}

// Writes a text property; false when the entity takes none of that name.
bool SetStringProperty(CEntity* pEntity, const char* pszKey, const char* pszValue) {
    // The accessor takes a pointer to a string object, so the Lua text is copied into one. It is
    // gone before EntityNewIndex raises for a refused name.
    CRntString sValue(pszValue);
    return pEntity->AccessStringProperty(pszKey, &sValue, true);
}

int EntityNewIndex(lua_State* pState) {
    CEntity* pEntity = LiveEntity(pState, 1);
    const char* pszKey = luaL_checkstring(pState, 2);
    bool bDone = false;
    // The type of the script's value, not that of the property, picks the accessor. Assigning "5"
    // tries a text property of that name and 5 a float property, with no second attempt through
    // another accessor.
    switch (lua_type(pState, 3)) {
        case LUA_TBOOLEAN: {
            bool bValue = lua_toboolean(pState, 3) != 0;
            bDone = pEntity->AccessBoolProperty(pszKey, &bValue, true);
            break;
        }
        case LUA_TNUMBER: {
            float fValue = static_cast<float>(lua_tonumber(pState, 3));
            bDone = pEntity->AccessFloatProperty(pszKey, &fValue, true);
            break;
        }
        case LUA_TSTRING: bDone = SetStringProperty(pEntity, pszKey, lua_tostring(pState, 3)); break;
        case LUA_TUSERDATA: {
            auto* pVector = static_cast<base::math::CVector3D*>(LuaTestUserdata(pState, 3, kVectorTypeName));
            if (pVector == nullptr) return luaL_error(pState, kInvalidUserType);  // not a vector: a script error
            // The accessor receives copies of the components, so it cannot alter the script's own
            // vector.
            float x = pVector->x, y = pVector->y, z = pVector->z;
            bDone = pEntity->AccessVectorProperty(pszKey, &x, &y, &z, true);
            break;
        }
        default: return luaL_error(pState, kUnknownType);
    }
    // Each case above leaves the accessor's answer in bDone, so one check covers a name that the
    // entity does not take with the given type.
    if (!bDone) return luaL_error(pState, kNoProperty, pszKey);
    return 0;
}

// Handles are separate userdata even for the same entity, so the entities behind them are
// compared. A dead entity on either side raises instead of giving false.
int EntityEq(lua_State* pState) {
    CEntity* pFirst = LiveEntity(pState, 1);
    CEntity* pSecond = LiveEntity(pState, 2);
    lua_pushboolean(pState, pFirst == pSecond ? 1 : 0);
    return 1;
}

int EntityGc(lua_State* pState) {
    auto** ppHandle = static_cast<CLuaEntity**>(LuaTestUserdata(pState, 1, kEntityTypeName));
    if (ppHandle == nullptr || *ppHandle == nullptr) return 0;  // not a live handle
    // The userdata holds only a pointer, so Lua frees that pointer's memory but not the CLuaEntity
    // behind it, which must be deleted here. The pointer is then cleared, and a repeated run stops
    // at the test above.
    base::mem::Delete(*ppHandle);
    *ppHandle = nullptr;
    return 0;
}

// The game manager's entity of that exact name, or null.
CEntity* FindByName(const char* pszName) {
    CGameManager* pManager = &CGameManager::Get();
    if (pszName == nullptr) return nullptr;
    // The temporary string ends with this function, so PushEntityByNameText can raise its
    // not-found error afterwards.
    return pManager->FindEntity(CRntString(pszName));
}

bool CutsceneNameMatches(const CEntity* pEntity, const char* pszName, bool bLike) {
    if (pEntity == nullptr) return false;  // a dead entity never matches
    // With bLike the text may stand anywhere in the name, letter case included in the comparison:
    // "guard" matches "old_guard_2" but not "Guard_2". Without it the names must be equal.
    return bLike ? std::strstr(pEntity->GetName().CStr(), pszName) != nullptr : pEntity->GetName() == pszName;
}

CEntity* FindCutsceneEntity(const char* pszName, bool bLike) {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    if (pPlayer == nullptr) return nullptr;  // no cutscene player: none found
    // The update list is searched completely before the pending list, so on duplicate names or
    // several partial matches the first entry of the update list wins.
    for (CEntity* pEntity : pPlayer->GetUpdateList()) {
        if (CutsceneNameMatches(pEntity, pszName, bLike)) return pEntity;
    }
    for (CEntity* pEntity : pPlayer->GetPendingList()) {
        if (CutsceneNameMatches(pEntity, pszName, bLike)) return pEntity;
    }
    return nullptr;
}

constexpr luaL_Reg kMetamethods[] = {{"__gc", EntityGc},
                                     {"__eq", EntityEq},
                                     {"__newindex", EntityNewIndex},
                                     {"__index", EntityIndex},
                                     {nullptr, nullptr}};

}  // namespace

void RegisterEntityScriptType() {
    if (g_pScriptState != nullptr) RegisterEntityScriptType(g_pScriptState);
}

void RegisterEntityScriptType(lua_State* pState) {
    // The metatable is kept in the registry, where pushing and checking handles look it up, and is
    // also published as a global. lua_setglobal pops it, which leaves the stack as it was.
    luaL_newmetatable(pState, kEntityTypeName);
    luaL_register(pState, nullptr, kMetamethods);
    lua_setglobal(pState, kEntityTypeName);
}

CLuaEntity** PushNewEntityUserdata(lua_State* pState) {
    // The userdata is one pointer wide; the CLuaEntity it points to is allocated separately and
    // belongs to this handle until EntityGc.
    auto** ppHandle = static_cast<CLuaEntity**>(lua_newuserdata(pState, sizeof(CLuaEntity*)));
    *ppHandle = base::mem::New<CLuaEntity>(base::mem::E_ALLOC_LUA);
    luaL_getmetatable(pState, kEntityTypeName);
    lua_setmetatable(pState, -2);
    return ppHandle;
}

int PushEntityHandle(lua_State* pState, CEntity* pEntity) {
    CLuaEntity** ppHandle = PushNewEntityUserdata(pState);
    // A null pointer here means the CLuaEntity could not be made. The userdata is still pushed,
    // and CheckEntityTarget then answers null for it as for a dead entity.
    if (*ppHandle != nullptr) (*ppHandle)->Set(pEntity);
    return 1;
}

int PushEntityByName(lua_State* pState, const CRntString& sName) { return PushEntityByNameText(sName.CStr(), pState); }

int PushEntityByNameText(const char* pszName, lua_State* pState) {
    CEntity* pEntity = FindByName(pszName);
    if (pEntity == nullptr)
        return luaL_error(pState, kNotFound, pszName != nullptr ? pszName : "");  // not found: a script error
    // Not reached for a missing entity, because luaL_error does not return; a script therefore
    // gets a handle or an error, not nil.
    return PushEntityHandle(pState, pEntity);
}

int PushCutsceneEntity(lua_State* pState, const CRntString& sName, bool bLike) {
    return PushCutsceneEntityText(sName.CStr(), pState, bLike);
}

int PushCutsceneEntityText(const char* pszText, lua_State* pState, bool bLike) {
    // A null text is replaced first because the name comparison and the error message both use the
    // pointer.
    const char* pszName = pszText != nullptr ? pszText : "";
    CEntity* pEntity = FindCutsceneEntity(pszName, bLike);
    if (pEntity == nullptr) return luaL_error(pState, kNotFound, pszName);  // not found: a script error
    return PushEntityHandle(pState, pEntity);
}

CLuaEntity** CheckEntity(lua_State* pState, int iIndex) {
    // Stricter than CheckDisplayObject: a missing argument or nil raises too. Both raises leave by
    // longjmp, so callers may dereference the result without testing it.
    if (lua_type(pState, iIndex) != LUA_TUSERDATA) luaL_typerror(pState, iIndex, "userdata");
    auto** ppHandle = static_cast<CLuaEntity**>(LuaTestUserdata(pState, iIndex, kEntityTypeName));
    if (ppHandle == nullptr) luaL_typerror(pState, iIndex, kEntityTypeName);
    return ppHandle;
}

CEntity* CheckEntityTarget(lua_State* pState, int iIndex) {
    CLuaEntity** ppHandle = CheckEntity(pState, iIndex);
    // Only the inner pointer can be null here, when the CLuaEntity was not made or was already
    // deleted.
    return *ppHandle != nullptr ? (*ppHandle)->Get() : nullptr;
}
