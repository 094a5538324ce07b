// The display-object script type: handles, their metamethods, the method call,
// and the GUI's way to push objects and read them back from a call.
// Lua errors unwind by longjmp, so every error below is raised from a frame
// that owns no object with a destructor.
#include "script/types/DisplayObjectScriptType.h"

#include <cstring>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaArgsPack.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "game/core/script/ScriptVector.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIManager.h"

using base::global::CRntString;
using GUI::CDisplayObject;

namespace {

// The messages are printf-style formats for luaL_error; kNotFound takes the object's name, its
// type name and the property name, in that order.
constexpr const char kDeleted[] = "DisplayObject has been deleted!";
constexpr const char kNotFound[] = "DisplayObject '%s' [%s]. Property '%s' not found";
constexpr const char kInvalidUserType[] = "Invalid user type assignment";
constexpr const char kUnknownType[] = "Unknown type";
constexpr const char kRootPath[] = "[Root]";

// The object of a slot; null for a handle of nothing or a dead object.
CDisplayObject* SlotObject(const TDisplayObjectSlot* pSlot) {
    // The slot is tested before its content because both can be null: the slot when the value was
    // no handle, the content when the handle was never filled or was already collected. The
    // downcast holds because PushDisplayObject fills slots from display objects.
    if (pSlot == nullptr || *pSlot == nullptr) return nullptr;
    return static_cast<CDisplayObject*>((*pSlot)->GetObject());
}

// The object of the display-object handle at the index; null for any other
// value (no error) or a dead object.
CDisplayObject* TestedObject(lua_State* pState, int iIndex) {
    return SlotObject(static_cast<TDisplayObjectSlot*>(LuaTestUserdata(pState, iIndex, kDisplayObjectTypeName)));
}

// What reading a property found.
enum EPropertyRead { E_READ_PUSHED, E_READ_METHOD, E_READ_MISSING };

// Pushes the property of the name, by the letter GetProperty wrote.
EPropertyRead PushProperty(lua_State* pState, CDisplayObject* pObject, const char* pszKey) {
    // The key and the property set have destructors, so this function reports a missing name
    // through its result. DisplayObjectIndex raises the error once both are gone.
    const CRntString sKey(pszKey);
    CProps props;
    pObject->GetProperty(sKey, props);
    switch (props.GetType(sKey)) {
        case 'b': {
            bool bValue = false;
            props.GetBool(sKey, bValue, false);
            lua_pushboolean(pState, bValue ? 1 : 0);
            return E_READ_PUSHED;
        }
        case 'f': {
            float fValue = 0.0f;
            props.GetFloat(sKey, fValue, false);
            lua_pushnumber(pState, fValue);
            return E_READ_PUSHED;
        }
        case 'i': {
            int32_t iValue = 0;
            props.GetInt(sKey, iValue, false);
            // Integers and floats both reach the script as a plain Lua number, so it cannot tell
            // which letter the property had.
            lua_pushnumber(pState, iValue);
            return E_READ_PUSHED;
        }
        case 's': {
            CRntString sValue("");
            props.GetString(sKey, sValue, false);
            // lua_pushstring turns a null pointer into nil; the fallback keeps a text property a
            // string for the script.
            lua_pushstring(pState, sValue.CStr() != nullptr ? sValue.CStr() : "");
            return E_READ_PUSHED;
        }
        case 'v': {
            base::math::CVector3D vValue;
            props.GetVector(sKey, vValue, false);
            *LuaNewVector(pState) = vValue;
            return E_READ_PUSHED;
        }
        default: break;  // no property of a type read here: perhaps a method
    }
    // With a null argument record the object only answers whether it has such a method; nothing is
    // executed. Since this comes after the switch, a readable property hides a method of the same
    // name.
    return pObject->CallScriptMethod(sKey, nullptr, pState) != 0 ? E_READ_METHOD : E_READ_MISSING;
}

// The method call: the name is the closure's upvalue.
int DisplayObjectMethod(lua_State* pState) {
    // DisplayObjectIndex stored the name when the script read the method. The pointer stays valid
    // during the call because the running closure holds the string.
    const char* pszName = lua_tostring(pState, lua_upvalueindex(1));
    // The two checks differ only in the type named in the message: obj.Move(5) reports that
    // userdata was expected, while a vector as first argument reports the display-object type.
    // Neither raise returns, so the slot is not null afterwards.
    if (lua_type(pState, 1) != LUA_TUSERDATA) luaL_typerror(pState, 1, "userdata");
    auto* pSlot = static_cast<TDisplayObjectSlot*>(LuaTestUserdata(pState, 1, kDisplayObjectTypeName));
    if (pSlot == nullptr) luaL_typerror(pState, 1, kDisplayObjectTypeName);
    CDisplayObject* pObject = SlotObject(pSlot);
    // Only a method value read while the object lived gets here with a dead one, because indexing
    // a dead handle gives nil. The test precedes the argument record, so there is nothing to free.
    if (pObject == nullptr || pszName == nullptr) return 0;  // a dead object: no result
    SScriptCallArgs* pArgs = LuaArgsToCallArgs(pState);
    // A call whose arguments do not fit the record is refused: without a
    // record the object would only answer whether the method exists.
    if (pArgs == nullptr) return 0;
    // The method leaves its results on the Lua stack and answers their count, which is passed on
    // unchanged. Deleting the record in between does not touch the stack.
    const int iResults = pObject->CallScriptMethod(CRntString(pszName), pArgs, pState);
    base::mem::Delete(pArgs);
    return iResults;
}

// Userdata has no fields of its own, so Lua comes here for each read. A call such as obj:Hide()
// first reads "Hide" here, receives a closure, and then runs DisplayObjectMethod with obj as
// argument 1.
int DisplayObjectIndex(lua_State* pState) {
    CDisplayObject* pObject = TestedObject(pState, 1);
    if (pObject == nullptr) return 0;  // no handle or a dead object: the script reads nil
    // A number is accepted as a key and converted, so obj[5] looks up "5". The text lives in stack
    // slot 2, which keeps it valid for the closure and the error message below.
    const char* pszKey = luaL_checkstring(pState, 2);
    switch (PushProperty(pState, pObject, pszKey)) {
        case E_READ_PUSHED: return 1;
        case E_READ_METHOD:
            lua_pushstring(pState, pszKey);
            // Each read makes a new closure, so two reads of the same method do not compare equal
            // in a script.
            lua_pushcclosure(pState, DisplayObjectMethod, 1);
            return 1;
        case E_READ_MISSING: break;
    }
    return luaL_error(pState, kNotFound, pObject->GetName().CStr() != nullptr ? pObject->GetName().CStr() : "",
                      pObject->GetType()->GetName(), pszKey);
}

// The one value at index 3 applied under the key; the caller checked its type.
void ApplyValue(lua_State* pState, CDisplayObject* pObject, const char* pszKey) {
    // These objects live in a function of their own because DisplayObjectNewIndex raises errors.
    // It must finish its type checks before calling here.
    const CRntString sKey(pszKey);
    CProps props;
    switch (lua_type(pState, 3)) {
        case LUA_TBOOLEAN: props.AddBool(sKey, lua_toboolean(pState, 3) != 0); break;
        // A Lua number is narrowed to float, and there is no integer case when writing. Whole
        // numbers are exact up to 16777216; 16777217 would arrive as 16777216.
        case LUA_TNUMBER: props.AddFloat(sKey, static_cast<float>(lua_tonumber(pState, 3))); break;
        case LUA_TSTRING: props.AddString(sKey, lua_tostring(pState, 3)); break;
        // Only a vector gets this far, since the caller rejects other userdata and the remaining
        // types. A type newly allowed there needs its own case here.
        default: {
            const auto* pVector =
                static_cast<const base::math::CVector3D*>(LuaTestUserdata(pState, 3, kVectorTypeName));
            PROJECT_ASSERT(pVector != nullptr);
            props.SetVector(sKey, *pVector);
            break;
        }
    }
    pObject->ApplyProperties(props);
}

int DisplayObjectNewIndex(lua_State* pState) {
    auto* pSlot = static_cast<TDisplayObjectSlot*>(LuaTestUserdata(pState, 1, kDisplayObjectTypeName));
    if (pSlot == nullptr) return 0;  // not a handle: no effect
    CDisplayObject* pObject = SlotObject(pSlot);
    // Writing to a dead object raises, whereas reading from one quietly gives nil.
    if (pObject == nullptr) return luaL_error(pState, kDeleted);
    const char* pszKey = luaL_checkstring(pState, 2);
    // lua_type reports the actual type without conversion, so "12" is written as text and 12 as a
    // number.
    switch (lua_type(pState, 3)) {
        case LUA_TBOOLEAN:
        case LUA_TNUMBER:
        case LUA_TSTRING: break;
        case LUA_TUSERDATA:
            if (LuaTestUserdata(pState, 3, kVectorTypeName) == nullptr) return luaL_error(pState, kInvalidUserType);
            break;
        // Nil, tables, functions, threads and light userdata end here, so a property cannot be
        // cleared by assigning nil.
        default: return luaL_error(pState, kUnknownType);
    }
    ApplyValue(pState, pObject, pszKey);
    return 0;
}

// Each push makes a new userdata, so two handles of one object differ as Lua values and need this
// comparison by object. Lua settles a handle compared with itself beforehand, so that gives true
// even when the object is dead.
int DisplayObjectEq(lua_State* pState) {
    CDisplayObject* pFirst = TestedObject(pState, 1);
    CDisplayObject* pSecond = TestedObject(pState, 2);
    if (pFirst == nullptr || pSecond == nullptr) return luaL_error(pState, kDeleted);
    lua_pushboolean(pState, pFirst == pSecond ? 1 : 0);
    return 1;
}

int DisplayObjectGc(lua_State* pState) {
    auto* pSlot = static_cast<TDisplayObjectSlot*>(LuaTestUserdata(pState, 1, kDisplayObjectTypeName));
    // The reference taken in PushDisplayObject is given back once. Clearing the slot afterwards
    // makes a repeated run stop at this test.
    if (pSlot == nullptr || *pSlot == nullptr) return 0;  // a handle of nothing
    (*pSlot)->DropRef();
    *pSlot = nullptr;
    return 0;
}

// The pair of nulls ends the list for luaL_register.
constexpr luaL_Reg kMetamethods[] = {{"__gc", DisplayObjectGc},
                                     {"__eq", DisplayObjectEq},
                                     {"__newindex", DisplayObjectNewIndex},
                                     {"__index", DisplayObjectIndex},
                                     {nullptr, nullptr}};

// The GUI's display objects as this type's handles.
class CHandleScriptValues : public GUI::IDisplayObjectScriptValues {
public:
    int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) override {
        // The leading :: selects the free function; without it the name would resolve to this
        // method and recurse.
        return ::PushDisplayObject(pState, pObject);
    }
    bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) override {
        return ::CallLuaReturningDisplayObject(pState, iArgs, pszError, pOut);
    }
};

// The GUI is given this object's address, so it has static lifetime; it holds no state.
CHandleScriptValues g_handleValues;

}  // namespace

void RegisterDisplayObjectScriptType() {
    if (g_pScriptState != nullptr) RegisterDisplayObjectScriptType(g_pScriptState);
}

void RegisterDisplayObjectScriptType(lua_State* pState) {
    // luaL_newmetatable leaves the table on the stack, luaL_register with a null name fills the
    // table on top, and lua_setglobal pops it. Repeating the call refills the same table, so
    // existing handles keep their metatable.
    luaL_newmetatable(pState, kDisplayObjectTypeName);
    luaL_register(pState, nullptr, kMetamethods);
    lua_setglobal(pState, kDisplayObjectTypeName);
}

void InstallDisplayObjectScriptValues() { GUI::SetDisplayObjectScriptValues(&g_handleValues); }

void RemoveDisplayObjectScriptValues() { GUI::SetDisplayObjectScriptValues(nullptr); }

TDisplayObjectSlot* PushNewDisplayObjectUserdata(lua_State* pState) {
    // Fresh userdata memory is uninitialised. The slot is cleared before the metatable is
    // attached, because from then on the collector may run __gc on it.
    auto* pSlot = static_cast<TDisplayObjectSlot*>(lua_newuserdata(pState, sizeof(TDisplayObjectSlot)));
    *pSlot = nullptr;
    // The type must be registered on this state first. Otherwise this pushes nil and the handle
    // gets no metatable, so the type tests would not recognise it.
    luaL_getmetatable(pState, kDisplayObjectTypeName);
    lua_setmetatable(pState, -2);
    return pSlot;
}

int PushDisplayObject(lua_State* pState, CDisplayObject* pObject) {
    if (pObject == nullptr) {
        lua_pushnil(pState);
        return 1;
    }
    // The userdata is made before the reference is counted: if Lua runs out of memory and raises
    // here, no count has been taken that nobody would drop.
    TDisplayObjectSlot* pSlot = PushNewDisplayObjectUserdata(pState);
    CTypedObject::TWeakRefTarget* pTarget = pObject->GetWeakRefTarget();
    PROJECT_ASSERT(pTarget != nullptr);
    pTarget->AddRef();
    *pSlot = pTarget;
    return 1;
}

CDisplayObject* FindDisplayObjectByPath(const char* pszPath) {
    const GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    GUI::CDisplayObjectContainer* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    // Before the GUI manager's initialisation there is no tree to search.
    if (pRoot == nullptr || pszPath == nullptr) return nullptr;
    // The whole text must match, so "[root]" (6 characters) is the root, while "[Root].Menu" (11
    // characters) goes to the descendant search.
    if (std::strlen(pszPath) == std::strlen(kRootPath) && CRntString::Compare(pszPath, kRootPath) == 0) return pRoot;
    return pRoot->FindDescendant(CRntString(pszPath));
}

int PushDisplayObjectByPath(const char* pszPath, lua_State* pState) {
    CDisplayObject* pObject = FindDisplayObjectByPath(pszPath);
    // A miss must not go through PushDisplayObject, which would push nil and answer 1.
    return pObject != nullptr ? PushDisplayObject(pState, pObject) : 0;
}

TDisplayObjectSlot* CheckDisplayObject(lua_State* pState, int iIndex) {
    if (lua_type(pState, iIndex) != LUA_TUSERDATA) return nullptr;
    auto* pSlot = static_cast<TDisplayObjectSlot*>(LuaTestUserdata(pState, iIndex, kDisplayObjectTypeName));
    if (pSlot == nullptr) luaL_typerror(pState, iIndex, kDisplayObjectTypeName);
    return pSlot;
}

CDisplayObject* CheckDisplayObjectTarget(lua_State* pState, int iIndex) {
    return SlotObject(CheckDisplayObject(pState, iIndex));
}

bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, CDisplayObject*& pOut) {
    pOut = nullptr;
    if (pszError != nullptr) pszError[0] = '\0';
    // Whether it succeeds or fails, lua_pcall removes the function and its arguments and leaves
    // one value, the result or the error. One pop in either branch therefore balances the stack.
    if (lua_pcall(pState, iArgs, 1, 0) != 0) {
        if (pszError != nullptr) LuaCopyErrorText(pState, pszError);
        lua_pop(pState, 1);
        return false;
    }
    auto* pSlot = static_cast<TDisplayObjectSlot*>(LuaTestUserdata(pState, -1, kDisplayObjectTypeName));
    // The object is read while the handle is still on the stack; after the pop the collector may
    // free the userdata, so the return below tests only the pointer.
    if (pSlot != nullptr) pOut = SlotObject(pSlot);
    lua_pop(pState, 1);
    return pSlot != nullptr;
}
