// The script value type "__DisplayObjectType": a full userdata holding one
// counted reference to a display object's weak-reference record. Scripts read
// and write the object's properties by name, call its script methods and
// compare handles; a handle never keeps its object alive and reads nil once it
// died. Its errors unwind to the protected call running the script by longjmp:
// a function that may raise owns nothing with a destructor in its frame then.
#pragma once

#include <lua.hpp>

#include "game/core/types/TypedObject.h"

namespace GUI {
class CDisplayObject;
}

// Registry name and global of the display-object metatable.
inline constexpr const char kDisplayObjectTypeName[] = "__DisplayObjectType";
// What the userdata holds: the object's record (null: a handle of nothing).
using TDisplayObjectSlot = CTypedObject::TWeakRefTarget*;

// Makes the metatable "__DisplayObjectType" (and its global) on g_pScriptState.
void RegisterDisplayObjectScriptType();
// The same on a given state.
void RegisterDisplayObjectScriptType(lua_State* pState);
// Hands the GUI this type as its way to push objects and read a call's result;
// Remove puts the GUI's null answer back.
void InstallDisplayObjectScriptValues();
void RemoveDisplayObjectScriptValues();

// Pushes a new handle of nothing; answers its slot.
TDisplayObjectSlot* PushNewDisplayObjectUserdata(lua_State* pState);
// Pushes a new handle of the object (its record made on first use, counted up);
// 1. Null pushes nil.
int PushDisplayObject(lua_State* pState, GUI::CDisplayObject* pObject);
// The object under the GUI root at the path: "[Root]" (letter case ignored) is
// the root, anything else a dotted path of child names. Null when not found or
// when there is no root yet.
GUI::CDisplayObject* FindDisplayObjectByPath(const char* pszPath);
// Pushes the object at the path as PushDisplayObject does and answers 1; 0
// with nothing pushed when there is none.
int PushDisplayObjectByPath(const char* pszPath, lua_State* pState);
// The slot of the handle at the index; null for a missing value or one that is
// no userdata. Another userdata type raises the argument error, expected
// "__DisplayObjectType".
TDisplayObjectSlot* CheckDisplayObject(lua_State* pState, int iIndex);
// The live object of the handle at the index (CheckDisplayObject); null when
// there is no handle or its object died.
GUI::CDisplayObject* CheckDisplayObjectTarget(lua_State* pState, int iIndex);
// Calls the function below the iArgs values, protected, with one result. True
// when the result is a display-object handle: pOut is its object (null once it
// died). False for any other result, and after an error, whose text (at most
// 255 characters) goes to pszError (may be null). The result is popped.
bool CallLuaReturningDisplayObject(lua_State* pState, int iArgs, char* pszError, GUI::CDisplayObject*& pOut);
